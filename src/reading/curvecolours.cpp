/*
 * Sorts pixels by fixed thresholds on their channels, mostly on how far one channel stands out
 * from the others, so that blends paler than the pure colour still match.
 */
#include "curvecolours.h"

#include <algorithm>

namespace {

int brightest(QRgb pixel)
{
    return std::max({ qRed(pixel), qGreen(pixel), qBlue(pixel) });
}

int dullest(QRgb pixel)
{
    return std::min({ qRed(pixel), qGreen(pixel), qBlue(pixel) });
}

} // namespace

bool CurveColours::isRed(QRgb pixel)
{
    // Both tests matter: the brown (165,42,42) has redness 123 and fails only on its red channel,
    // while (252,113,113) passes with 139.
    return qRed(pixel) >= 200 && redness(pixel) >= 100;
}

int CurveColours::redness(QRgb pixel)
{
    return std::max(0, qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)));
}

bool CurveColours::hidesRed(QRgb pixel)
{
    // Blends of red with the blue dew point line are dark too, but bluer than green.
    return brightest(pixel) < 180 && qBlue(pixel) - qGreen(pixel) < 40;
}

bool CurveColours::isWindLine(QRgb pixel)
{
    return qRed(pixel) <= 80 && qGreen(pixel) <= 80 && qBlue(pixel) - std::max(qRed(pixel), qGreen(pixel)) >= 80;
}

bool CurveColours::hidesWindLine(QRgb pixel)
{
    return isDark(pixel) || isRed(pixel);
}

bool CurveColours::isBar(QRgb pixel)
{
    return qGreen(pixel) >= 120 && qGreen(pixel) - std::max(qRed(pixel), qBlue(pixel)) >= 80;
}

bool CurveColours::isPaper(QRgb pixel)
{
    return dullest(pixel) >= 150 && brightest(pixel) - dullest(pixel) <= 40;
}

bool CurveColours::isFill(QRgb pixel)
{
    return brightest(pixel) >= 120 && brightest(pixel) - dullest(pixel) >= 80;
}

bool CurveColours::isBlack(QRgb pixel)
{
    return qGray(pixel) < 64;
}

bool CurveColours::isDark(QRgb pixel)
{
    // Judged by the brightest channel, not by grey: the wind line's (17,17,153) has a grey of 38
    // and would otherwise hide itself.
    return brightest(pixel) < 60;
}
