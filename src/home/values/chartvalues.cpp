#include "chartvalues.h"

#include "forecast.h"
#include "log.h"
#include "picturereading.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString readCount(const ChartReading &reading)
{
    int temperature = 0, precipitation = 0, pressure = 0, wind = 0, gusts = 0;
    for (const HourReading &hour : reading.hours) {
        temperature += hour.temperature.has_value();
        precipitation += hour.precipitation.has_value();
        pressure += hour.pressure.has_value();
        wind += hour.wind.has_value();
        gusts += hour.gusts.has_value();
    }
    return QStringLiteral("%1 hours (temperature %2, precipitation %3, pressure %4, wind %5, gusts %6)")
        .arg(reading.hours.size())
        .arg(temperature)
        .arg(precipitation)
        .arg(pressure)
        .arg(wind)
        .arg(gusts);
}

} // namespace

ChartValues::ChartValues(QObject *parent)
    : QObject(parent)
{
}

void ChartValues::read(const DisplayImage &picture, const QString &runStamp)
{
    if (m_job)
        m_job->deleteLater();
    // A child of this object: when it goes first, the reading is dropped with it.
    auto *job = new QFutureWatcher<ChartReading>(this);
    m_job = job;
    connect(job, &QFutureWatcherBase::finished, this, [this, job, runStamp] {
        job->deleteLater();
        if (job != m_job)
            return;
        m_reading = job->result();
        m_run = Forecast::runTimeOf(runStamp);
        debugPrintEx(lcPicture, QStringLiteral("-> Values read: ") + readCount(m_reading));
        Q_EMIT changed();
    });
    // The job walks a copy of the pixels that it makes itself, in Qt's code: the picture it is
    // handed was decoded on another worker and passed on through Qt's queue and thread pool, an
    // order that ThreadSanitizer cannot see, and a read of every pixel of such memory would be
    // taken for a race at each one. A copy costs a fraction of the reading.
    job->setFuture(QtConcurrent::run([image = picture.image()] { return PictureReading::read(image.copy()); }));
}
