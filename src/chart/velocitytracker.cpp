#include "velocitytracker.h"

#include <QLineF>

#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr int kMaxDegree = 2;

// A column whose part independent of the previous ones is this small, relative to its length,
// adds nothing the samples can tell apart (for example a quadratic through two distinct times).
constexpr qreal kDependenceTolerance = 1e-9;

// The slope at t = 0 of the least-squares polynomial of the given degree through the samples
// (times[i], values[i]), or nothing when the times cannot determine such a polynomial.
// Solved by a QR decomposition of the Vandermonde matrix (modified Gram-Schmidt), which stays
// accurate where the normal equations would square the matrix's condition number.
std::optional<QPointF> slopeAtZero(const QList<qreal> &times, const QList<QPointF> &values, int degree)
{
    const qsizetype count = times.size();
    const int columns = degree + 1;
    std::array<QList<qreal>, kMaxDegree + 1> q;
    std::array<std::array<qreal, kMaxDegree + 1>, kMaxDegree + 1> r {};

    for (int j = 0; j < columns; ++j) {
        QList<qreal> column(count);
        qreal originalNorm = 0.0;
        for (qsizetype s = 0; s < count; ++s) {
            qreal power = 1.0;
            for (int k = 0; k < j; ++k)
                power *= times[s];
            column[s] = power;
            originalNorm += power * power;
        }
        for (int i = 0; i < j; ++i) {
            qreal dot = 0.0;
            for (qsizetype s = 0; s < count; ++s)
                dot += q[i][s] * column[s];
            r[i][j] = dot;
            for (qsizetype s = 0; s < count; ++s)
                column[s] -= dot * q[i][s];
        }
        qreal norm = 0.0;
        for (qsizetype s = 0; s < count; ++s)
            norm += column[s] * column[s];
        if (norm <= kDependenceTolerance * kDependenceTolerance * originalNorm)
            return std::nullopt;
        norm = std::sqrt(norm);
        for (qsizetype s = 0; s < count; ++s)
            column[s] /= norm;
        r[j][j] = norm;
        q[j] = std::move(column);
    }

    // R c = Q^T v, by back-substitution; the values are points, solved for x and y at once.
    std::array<QPointF, kMaxDegree + 1> coefficients {};
    for (int i = columns - 1; i >= 0; --i) {
        QPointF sum;
        for (qsizetype s = 0; s < count; ++s)
            sum += q[i][s] * values[s];
        for (int k = i + 1; k < columns; ++k)
            sum -= r[i][k] * coefficients[k];
        coefficients[i] = sum / r[i][i];
    }
    return coefficients[1];
}

} // namespace

void VelocityTracker::addSample(qint64 timeMs, QPointF position)
{
    // Two samples in one millisecond cannot be told apart in time: the newer position wins.
    if (!m_samples.isEmpty() && m_samples.constLast().timeMs == timeMs)
        m_samples.removeLast();
    if (m_samples.size() == kMaxSamples)
        m_samples.removeFirst();
    m_samples.append({ timeMs, position });
}

QPointF VelocityTracker::estimate(qint64 releaseMs) const
{
    if (m_samples.isEmpty() || releaseMs - m_samples.constLast().timeMs > kAssumeStoppedMs)
        return {};

    // The newest run of continuous motion within the horizon, with times relative to the newest
    // sample so that the slope at t = 0 is the velocity at the end.
    const qint64 newest = m_samples.constLast().timeMs;
    QList<qreal> times;
    QList<QPointF> values;
    qint64 previous = newest;
    for (auto it = m_samples.crbegin(); it != m_samples.crend(); ++it) {
        if (newest - it->timeMs > kHorizonMs || previous - it->timeMs > kAssumeStoppedMs)
            break;
        times.append(qreal(it->timeMs - newest));
        values.append(it->position);
        previous = it->timeMs;
    }

    // With few samples a lower degree still gives a slope; a degree the times cannot support
    // falls back to the next lower one.
    for (int degree = qMin<int>(kMaxDegree, int(times.size()) - 1); degree >= 1; --degree) {
        if (const auto perMs = slopeAtZero(times, values, degree))
            return *perMs * 1000.0;
    }
    return {};
}

QPointF VelocityTracker::flingVelocity(QPointF velocity)
{
    const qreal speed = QLineF(QPointF(), velocity).length();
    if (speed < kMinFlingVelocity)
        return {};
    if (speed > kMaxFlingVelocity)
        return velocity * (kMaxFlingVelocity / speed);
    return velocity;
}
