// The cost of the picture pipeline, from the downloaded bytes to the texture on screen: decode by
// content, header-band crop, the hand-over of the held pixels to the scene graph through the
// image provider, and the texture the software scene graph makes of them; and the PNG encode that
// only a chart leaving the application (Ctrl+S, Ctrl+C) costs; and finding the chart's frame lines
// and panels, which the GUI thread does once for each picture shown.
//
//   bench_picture_pipeline [--runs N]
//
// Prints the median, minimum and maximum wall-clock time of N runs per step and picture size, and
// the median CPU time of the process: on a shared machine the wall clock also counts the waits
// for a core, the CPU time does not.

#include "chartlayout.h"
#include "displayimageprovider.h"
#include "imageex.h"
#include "meteogramstandin.h"
#include "picturedownload.h"
#include "standinserver.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QQuickWindow>
#include <QSGTexture>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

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
    std::optional<Expected<PictureDownload::Answer>> outcome;
    PictureDownload::loadNetworkImage(url, &owner, [&](Expected<PictureDownload::Answer> loaded) {
        outcome = std::move(loaded);
        loop.quit();
    });
    loop.exec();
    holder = orDie(*outcome, "load").picture;
    if (holder.width() == 0)
        qFatal("load: the picture was not decoded");
}

void cropOrDie(ImageEx &holder)
{
    orDie(holder.imageCrop(holder.width(), holder.height()), "crop");
}

// What QML's Image gets for the picture's source.
QImage handOverOrDie(const DisplayImage &image)
{
    DisplayImageProvider provider;
    QSize size;
    const QImage handed = provider.requestImage(image.id(), &size, {});
    if (handed.isNull())
        qFatal("the image provider handed over nothing");
    return handed;
}

// A shown window of the software scene graph, whose context makes textures as it makes the
// chart's: Qt Quick makes a texture only once its window has drawn a frame.
class TextureMaker {
public:
    TextureMaker()
    {
        // Before the window exists, as the application chooses its renderer.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1200, 800);
        QEventLoop loop;
        QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        m_window->show();
        loop.exec();
        if (!m_window->isSceneGraphInitialized())
            qFatal("the software scene graph did not start");
    }

    void makeOrDie(const QImage &image)
    {
        const std::unique_ptr<QSGTexture> texture(m_window->createTextureFromImage(image));
        if (!texture || texture->textureSize() != image.size())
            qFatal("no texture was made of the picture");
    }

private:
    std::unique_ptr<QQuickWindow> m_window;
};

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

    TextureMaker textures;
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
        const DisplayImage shown = orDie(cropped.imageAsPng(), "hand-over");
        const QImage handed = handOverOrDie(shown);
        ImageEx holder;
        const auto nothing = [] {};
        const auto show = [&](const DisplayImage &image) { textures.makeOrDie(handOverOrDie(image)); };
        const auto decode = [&] { return orDie(ImageEx::decodeByContent(picture.png), "decode"); };

        table.measure("decode by content", picture.name, nothing, [&] { decode(); });
        table.measure(
            "crop", picture.name, [&] { holder = loaded; }, [&] { cropOrDie(holder); });
        table.measure("hand-over to the scene graph", picture.name, nothing, [&] { handOverOrDie(shown); });
        table.measure("frame lines and panels found", picture.name, nothing, [&] {
            if (!ChartLayout::find(handed))
                qFatal("no frame lines found");
        });
        table.measure("texture (software scene graph)", picture.name, nothing, [&] { textures.makeOrDie(handed); });
        // What the application does with a downloaded picture before its first frame with it.
        table.measure("bytes to texture", picture.name, nothing,
            [&] { show(DisplayImage::fromImage(ImageEx::withoutHeaderBand(decode()))); });
        table.measure(
            "PNG encode for Ctrl+S/Ctrl+C", picture.name, nothing, [&] { orDie(cropped.bufferAsPng(), "PNG encode"); });
        table.measure(
            "loopback HTTP + decode", picture.name, [&] { holder = ImageEx(); }, [&] { loadOrDie(holder, url); });
        table.measure(
            "whole pipeline (HTTP to texture)", picture.name, [&] { holder = ImageEx(); },
            [&] {
                loadOrDie(holder, url);
                cropOrDie(holder);
                show(orDie(holder.imageAsPng(), "hand-over"));
            });
    }
    return 0;
}
