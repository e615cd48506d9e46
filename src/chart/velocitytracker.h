#pragma once

#include <QList>
#include <QPointF>
#include <QtGlobal>

// Estimates how fast a pointer (or any value that follows it, such as a pinch's zoom factor) was
// moving when it was let go: a least-squares polynomial fit of the recent samples against their
// event times, differentiated at the newest sample. Fitting several samples instead of taking the
// last two keeps one jittery event from turning a slow release into a fling.
class VelocityTracker {
public:
    // Only the latest samples describe the motion at release.
    static constexpr int kMaxSamples = 20;
    static constexpr qint64 kHorizonMs = 100;
    // A pause this long between samples, or before the release, means the pointer had stopped.
    static constexpr qint64 kAssumeStoppedMs = 40;
    // Logical pixels per second: slower releases are no fling, faster ones are capped.
    static constexpr qreal kMinFlingVelocity = 50.0;
    static constexpr qreal kMaxFlingVelocity = 8000.0;

    void addSample(qint64 timeMs, QPointF position);
    // A scalar is tracked as the x of a point; read its rate from estimate().x().
    void addSample(qint64 timeMs, qreal value) { addSample(timeMs, QPointF(value, 0.0)); }
    void clear() { m_samples.clear(); }

    // Units per second at the newest sample, for a release at releaseMs. Zero without recent
    // continuous motion.
    QPointF estimate(qint64 releaseMs) const;

    // A release velocity as a fling: zero below kMinFlingVelocity, its speed capped at
    // kMaxFlingVelocity with the direction kept.
    static QPointF flingVelocity(QPointF velocity);

private:
    struct Sample {
        qint64 timeMs;
        QPointF position;
    };

    QList<Sample> m_samples; // oldest first, at most kMaxSamples
};
