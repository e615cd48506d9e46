#pragma once

#include "chartreader.h"
#include "displayimage.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <optional>

template <typename T> class QFutureWatcher;

// The values read off the chart that a view shows: read on a worker thread each time the view
// puts another picture on screen (a kept chart is read as a fresh one), and handed back on the
// GUI thread. Until a picture is read, and for a picture that gives nothing, nothing was read.
class ChartValues : public QObject {
    Q_OBJECT
public:
    explicit ChartValues(QObject *parent = nullptr);

    // Reads `picture`, of the run that `runStamp` names; a read still on its way is dropped.
    void read(const DisplayImage &picture, const QString &runStamp);

    const ChartReading &reading() const { return m_reading; }
    // The start of the run whose hours the reading counts; nothing when the stamp names none.
    const std::optional<QDateTime> &run() const { return m_run; }

Q_SIGNALS:
    void changed();

private:
    QPointer<QFutureWatcher<ChartReading>> m_job;
    ChartReading m_reading;
    std::optional<QDateTime> m_run;
};
