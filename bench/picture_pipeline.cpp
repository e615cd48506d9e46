// The cost of the picture pipeline, from the downloaded bytes to the image QML shows: decode by
// content, header-band crop, PNG encode for display, and the display decode.
//
//   bench_picture_pipeline [--runs N]
//
// Prints the median, minimum and maximum wall-clock time of N runs per step and picture size, and
// the median CPU time of the process: on a shared machine the wall clock also counts the waits
// for a core, the CPU time does not.

#include "displayimageprovider.h"
#include "imageex.h"
#include "meteogramstandin.h"
#include "standinserver.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

struct Picture {
    QString name;
    QByteArray png;
};

// The stand-in's chart padded with white rows to the sizes the service sends, then written
// with Qt's default PNG settings as an ordinary web server's picture would be.
Picture servedPicture(QSize size)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0,
        MeteogramStandIn::picture(
            QStringLiteral("339"), QStringLiteral("241"), QStringLiteral("2026121506"), size.width()));
    painter.end();

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(canvas))
        qFatal("cannot write the benchmark picture: %s", qPrintable(writer.errorString()));
    return { QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), buffer.data() };
}

template <typename T> const T &orDie(const Expected<T> &outcome, const char *step)
{
    if (!outcome.isOk())
        qFatal("%s failed: %s", step, qPrintable(outcome.error()));
    return outcome.value();
}

void loadOrDie(ImageEx &holder, const QString &url)
{
    QObject owner;
    QEventLoop loop;
    std::optional<Expected<bool>> outcome;
    holder.loadNetworkImage(url, &owner, [&](Expected<bool> loaded) {
        outcome = std::move(loaded);
        loop.quit();
    });
    loop.exec();
    if (!orDie(*outcome, "load"))
        qFatal("load: the picture was not decoded");
}

void cropOrDie(ImageEx &holder)
{
    orDie(holder.imageCrop(holder.width(), holder.height()), "crop");
}

void showOrDie(const DisplayImage &image)
{
    DisplayImageProvider provider;
    QSize size;
    if (provider.requestImage(image.source().path().mid(1), &size, {}).isNull())
        qFatal("display decode failed");
}

class Table {
public:
    explicit Table(int runs)
        : m_runs(runs)
    {
        std::printf("%-34s %-8s %9s %9s %9s %9s   (ms)\n", "step", "picture", "median", "min", "max", "cpu");
    }

    // Times step once to warm caches and plugins, then runs times; prepare is not timed.
    void measure(const char *step, const QString &picture, const std::function<void()> &prepare,
        const std::function<void()> &work)
    {
        QList<double> wall;
        QList<double> cpu;
        for (int run = 0; run <= m_runs; ++run) {
            prepare();
            const std::clock_t cpuStart = std::clock();
            QElapsedTimer timer;
            timer.start();
            work();
            if (run > 0) {
                wall.append(double(timer.nsecsElapsed()) / 1e6);
                cpu.append(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
            }
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%-34s %-8s %9.2f %9.2f %9.2f %9.2f\n", step, qPrintable(picture), wall[wall.size() / 2],
            wall.front(), wall.back(), cpu[cpu.size() / 2]);
        std::fflush(stdout);
    }

private:
    int m_runs;
};

} // namespace

int main(int argc, char *argv[])
{
    // Drawing the chart's text needs a GUI application, but no window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the meteogram picture pipeline."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per step (default 31)."),
        QStringLiteral("N"), QStringLiteral("31"));
    parser.addOption(runsOption);
    parser.process(app);
    bool valid = false;
    const int runs = parser.value(runsOption).toInt(&valid);
    if (!valid || runs < 1)
        parser.showHelp(1);

    StandInServer server;
    if (!server.listen())
        qFatal("the loopback server does not listen");
    const QString url = server.baseUrl() + QStringLiteral("/picture");

    Table table(runs);
    for (const QSize size : { QSize(540, 700), QSize(630, 800) }) {
        const Picture picture = servedPicture(size);
        server.setHandler([&picture](const StandInRequest &) { return StandInResponse::ok("image/png", picture.png); });
        ImageEx loaded;
        loadOrDie(loaded, url);
        ImageEx cropped = loaded;
        cropOrDie(cropped);
        const DisplayImage shown = orDie(cropped.imageAsPng(), "PNG encode");
        ImageEx holder;
        const auto nothing = [] {};

        table.measure("decode by content", picture.name, nothing,
            [&] { orDie(ImageEx::decodeByContent(picture.png), "decode"); });
        table.measure(
            "crop", picture.name, [&] { holder = loaded; }, [&] { cropOrDie(holder); });
        table.measure(
            "PNG encode (level 6, Paeth)", picture.name, nothing, [&] { orDie(cropped.imageAsPng(), "PNG encode"); });
        table.measure("display decode", picture.name, nothing, [&] { showOrDie(shown); });
        table.measure(
            "loopback HTTP + decode", picture.name, [&] { holder = ImageEx(); }, [&] { loadOrDie(holder, url); });
        table.measure(
            "whole pipeline (HTTP to display)", picture.name, [&] { holder = ImageEx(); },
            [&] {
                loadOrDie(holder, url);
                cropOrDie(holder);
                showOrDie(orDie(holder.imageAsPng(), "PNG encode"));
            });
    }
    return 0;
}
