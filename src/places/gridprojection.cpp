#include "gridprojection.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double earthRadiusKm = 6371.0;
constexpr double centreLatitude = 54.0;
constexpr double centreLongitude = 20.0;

struct ReferencePoint {
    GeoPosition position;
    int row;
    int col;
};

// Grid points known from the service: the application's default place, two points printed by the
// service on its own pictures (their positions rounded to minutes there), and town centres with
// the grid point that public clients of the service store for them. The fit below reproduces
// them with an rms error of 0.80 cells; the distance in cells between each known point and the
// fit is written after it. Kaliningrad's 2.9 and the printed points' 1.6-1.8 show the limit of
// positions given to a town centre or a minute; everything else is within one cell.
constexpr std::array referencePoints {
    ReferencePoint { { 54.7104, 20.4522 }, 339, 241 }, // Kaliningrad (default place)  2.87
    ReferencePoint { { 53.083, 23.100 }, 379, 285 }, //   printed on a picture       1.77
    ReferencePoint { { 52.683, 15.167 }, 390, 152 }, //   printed on a picture       1.60
    ReferencePoint { { 52.520, 13.405 }, 394, 121 }, //   Berlin                     0.53
    ReferencePoint { { 53.133, 23.164 }, 379, 285 }, //   Bialystok                  0.03
    ReferencePoint { { 48.148, 17.107 }, 519, 179 }, //   Bratislava                 0.77
    ReferencePoint { { 47.498, 19.040 }, 537, 216 }, //   Budapest                   0.65
    ReferencePoint { { 53.123, 18.008 }, 381, 199 }, //   Bydgoszcz                  0.24
    ReferencePoint { { 54.352, 18.646 }, 346, 210 }, //   Gdansk                     0.84
    ReferencePoint { { 52.731, 15.238 }, 390, 152 }, //   Gorzow                     0.19
    ReferencePoint { { 60.170, 24.938 }, 182, 299 }, //   Helsinki                   0.33
    ReferencePoint { { 50.264, 19.024 }, 461, 215 }, //   Katowice                   0.88
    ReferencePoint { { 50.866, 20.628 }, 443, 244 }, //   Kielce                     0.46
    ReferencePoint { { 50.450, 30.523 }, 440, 418 }, //   Kyiv                       0.74
    ReferencePoint { { 47.011, 28.864 }, 539, 402 }, //   Chisinau                   0.10
    ReferencePoint { { 55.676, 12.568 }, 305, 115 }, //   Copenhagen                 0.20
    ReferencePoint { { 50.065, 19.945 }, 466, 232 }, //   Krakow                     0.27
    ReferencePoint { { 47.141, 9.521 }, 535, 35 }, //     Vaduz                      0.29
    ReferencePoint { { 51.759, 19.456 }, 418, 223 }, //   Lodz                       0.81
    ReferencePoint { { 46.056, 14.506 }, 574, 127 }, //   Ljubljana                  0.35
    ReferencePoint { { 51.247, 22.568 }, 432, 277 }, //   Lublin                     0.41
    ReferencePoint { { 53.902, 27.562 }, 352, 355 }, //   Minsk                      0.79
    ReferencePoint { { 53.778, 20.480 }, 363, 240 }, //   Olsztyn                    0.33
    ReferencePoint { { 50.675, 17.921 }, 449, 196 }, //   Opole                      0.39
    ReferencePoint { { 59.914, 10.752 }, 185, 101 }, //   Oslo                       0.69
    ReferencePoint { { 52.406, 16.925 }, 400, 180 }, //   Poznan                     0.25
    ReferencePoint { { 50.075, 14.438 }, 462, 133 }, //   Prague                     0.78
    ReferencePoint { { 56.950, 24.105 }, 272, 294 }, //   Riga                       0.58
    ReferencePoint { { 50.041, 21.999 }, 465, 269 }, //   Rzeszow                    0.71
    ReferencePoint { { 53.428, 14.553 }, 370, 142 }, //   Szczecin                   0.19
    ReferencePoint { { 59.329, 18.069 }, 209, 203 }, //   Stockholm                  0.53
    ReferencePoint { { 59.437, 24.754 }, 203, 298 }, //   Tallinn                    0.20
    ReferencePoint { { 53.013, 18.598 }, 383, 209 }, //   Torun                      0.98
    ReferencePoint { { 52.230, 21.012 }, 406, 250 }, //   Warsaw                     0.69
    ReferencePoint { { 48.208, 16.373 }, 516, 166 }, //   Vienna                     0.28
    ReferencePoint { { 54.687, 25.280 }, 334, 316 }, //   Vilnius                    0.74
    ReferencePoint { { 51.108, 17.039 }, 436, 181 }, //   Wroclaw                    0.22
    ReferencePoint { { 51.936, 15.506 }, 412, 155 }, //   ZielonaGora                0.43
    ReferencePoint { { 45.815, 15.982 }, 583, 155 }, //   Zagreb                     0.75
};

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Kilometres east and north of the centre on the oblique stereographic projection.
struct Plane {
    double x;
    double y;
};

Plane stereographic(GeoPosition position)
{
    const double phi = radians(position.latitude);
    const double phi0 = radians(centreLatitude);
    const double dLambda = radians(position.longitude - centreLongitude);
    const double k = 2.0 * earthRadiusKm
        / (1.0 + std::sin(phi0) * std::sin(phi) + std::cos(phi0) * std::cos(phi) * std::cos(dLambda));
    return { k * std::cos(phi) * std::sin(dLambda),
        k * (std::cos(phi0) * std::sin(phi) - std::sin(phi0) * std::cos(phi) * std::cos(dLambda)) };
}

// value ≈ c[0] + c[1]·x + c[2]·y
using Affine = std::array<double, 3>;

// Least squares through the normal equations, solved by Cramer's rule: three unknowns, a
// well-conditioned system (the points spread over the whole grid).
Affine fitted(int ReferencePoint::*target)
{
    std::array<std::array<double, 3>, 3> m {};
    std::array<double, 3> v {};
    for (const ReferencePoint &point : referencePoints) {
        const Plane p = stereographic(point.position);
        const std::array<double, 3> basis { 1.0, p.x, p.y };
        for (size_t i = 0; i < 3; ++i) {
            for (size_t j = 0; j < 3; ++j)
                m[i][j] += basis[i] * basis[j];
            v[i] += basis[i] * (point.*target);
        }
    }
    const auto determinant = [](const std::array<std::array<double, 3>, 3> &a) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
            + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double whole = determinant(m);
    Affine c {};
    for (size_t unknown = 0; unknown < 3; ++unknown) {
        auto replaced = m;
        for (size_t i = 0; i < 3; ++i)
            replaced[i][unknown] = v[i];
        c[unknown] = determinant(replaced) / whole;
    }
    return c;
}

struct Fit {
    Affine row = fitted(&ReferencePoint::row);
    Affine col = fitted(&ReferencePoint::col);
};

const Fit &fit()
{
    static const Fit theFit;
    return theFit;
}

} // namespace

GridProjection::Cell GridProjection::cellOf(GeoPosition position)
{
    const Plane p = stereographic(position);
    const Fit &f = fit();
    return { f.row[0] + f.row[1] * p.x + f.row[2] * p.y, f.col[0] + f.col[1] * p.x + f.col[2] * p.y };
}

bool GeoPosition::isOnEarth() const
{
    // NaN fails both comparisons.
    return std::abs(latitude) <= 90.0 && std::abs(longitude) <= 180.0;
}

std::optional<GridPoint> GridProjection::estimate(GeoPosition position)
{
    if (!position.isOnEarth())
        return std::nullopt;
    // The projection's far side (the antipode of the centre) is no place in the grid either.
    if (std::abs(position.longitude - centreLongitude) > 90.0)
        return std::nullopt;
    const Cell cell = cellOf(position);
    return GridPoint::inside(int(std::lround(cell.row)), int(std::lround(cell.col)));
}
