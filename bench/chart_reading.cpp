// The cost of reading the forecast's numbers back from the service's own picture (the 14 August
// 2018 06 UTC run of tests/data/real): ChartReader::read() on the decoded picture, with its header
// band and with the band cropped.
//
//   bench_chart_reading [--runs N]
//
// Prints, per picture, the median, minimum and maximum wall-clock time of N runs after one that
// warms the caches, the median CPU time, and how many values the reading holds: a reader that got
// faster by reading less shows.

#include "chartreader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

QRect panel(int top, int bottom, int band)
{
    return QRect(QPoint(62, band + top), QPoint(477, band + bottom));
}

PanelGeometry geometryBelow(int band)
{
    return PanelGeometry { 62, 477, 1, 60, panel(57, 135, band), panel(144, 221, band), panel(230, 308, band),
        panel(317, 395, band) };
}

int valuesIn(const ChartReading &reading)
{
    int values = 0;
    for (const HourReading &hour : reading.hours)
        values += int(hour.temperature.has_value()) + int(hour.precipitation.has_value())
            + int(hour.pressure.has_value()) + int(hour.wind.has_value()) + int(hour.gusts.has_value());
    return values;
}

double middleOf(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

void timeReading(const char *name, const QImage &picture, const PanelGeometry &geometry, int runs)
{
    const int values = valuesIn(ChartReader::read(picture, geometry));
    QList<double> wall;
    QList<double> cpu;
    for (int run = 0; run < runs; ++run) {
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer timer;
        timer.start();
        ChartReader::read(picture, geometry);
        wall.append(double(timer.nsecsElapsed()) / 1e6);
        cpu.append(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::printf("read %s %dx%d: median %.3f min %.3f max %.3f cpu %.3f ms, %d values\n", name, picture.width(),
        picture.height(), middleOf(wall), *std::min_element(wall.begin(), wall.end()),
        *std::max_element(wall.begin(), wall.end()), middleOf(cpu), values);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the reading of the service's picture."));
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("runs"), QStringLiteral("Runs per picture (default 31)."), QStringLiteral("N"),
        QStringLiteral("31") });
    parser.process(application);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    const QImage picture(QStringLiteral(METEOGRAM_REAL_PICTURE));
    if (picture.isNull())
        qFatal("cannot read %s", METEOGRAM_REAL_PICTURE);
    constexpr int band = 120;
    timeReading("with the band", picture, geometryBelow(band), runs);
    timeReading(
        "band cropped", picture.copy(0, band, picture.width(), picture.height() - band), geometryBelow(0), runs);
    return 0;
}
