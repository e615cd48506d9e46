#include "buildconfig.h"
#include "desktopchoices.h"
#include "myhomepagestate.h"
#include "runningapp.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

namespace {

bool near(QRgb pixel, QRgb expected, int tolerance = 6)
{
    return qAbs(qRed(pixel) - qRed(expected)) <= tolerance && qAbs(qGreen(pixel) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

// How many pixels of the area have about this colour: text is drawn anti-aliased, so only its
// cores carry the colour itself.
int pixelsLike(const QImage &image, QRectF area, QRgb colour, int tolerance = 24)
{
    const QRect pixels = area.toAlignedRect().intersected(image.rect());
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += near(image.pixel(x, y), colour, tolerance);
    }
    return count;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// What the dialogs and the message bar draw in a real window. Run once with the default renderer
// and once with the software renderer, which does not draw the Material style's own surfaces.
// With METEOGRAM_SCREENSHOTS set to a folder, every picture checked is also saved there.
class TestDialogsWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RunningApp> m_app;

    RunningApp &app() { return *m_app; }
    MyHomePageState &home() { return m_app->home(); }

    QImage shot(const QString &name)
    {
        const QImage image = app().window()->grabWindow();
        const QString folder = qEnvironmentVariable("METEOGRAM_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
        return image;
    }

    QRectF dialogRect(const QString &name)
    {
        return sceneRect(app().popup(name)->property("background").value<QQuickItem *>());
    }

    [[nodiscard]] bool openAndWait(const QString &name)
    {
        return QTest::qWaitFor([&] { return app().isOpen(name); });
    }

    // The application with its chart; `newerBuild`: the service announces the next build.
    [[nodiscard]] bool start(bool newerBuild = false)
    {
        const int published = QStringLiteral(METEOGRAM_BUILD_NUMBER).toInt() + (newerBuild ? 1 : 0);
        MeteogramStandIn::Options options;
        options.updateInfo = "{\"build\":\"" + QByteArray::number(published) + "\"}";
        // The pointer out of the way: no hover shading in the pictures.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        return app().start(options) && app().window()->size() == QSize(1200, 800)
            && app().waitForStatus(ForecastView::Status::Chart)
            && QTest::qWaitFor([this] { return app().shell().cities().citiesDocument().has_value(); });
    }

private Q_SLOTS:
    void init() { m_app = std::make_unique<RunningApp>(); }
    void cleanup() { m_app.reset(); }

    void updateNotice()
    {
        QVERIFY(start(true));
        QTRY_VERIFY(home().messageBar()->isShown());
        const QQuickItem *bar = app().item(QStringLiteral("messageBar"));
        QTRY_VERIFY(bar->isVisible());
        const QImage image = shot(QStringLiteral("update"));
        const QRectF area = sceneRect(bar);
        QCOMPARE(area.bottom(), 800.0);
        QVERIFY(near(image.pixel(area.right() - 10, area.center().y()), 0xFF323232));
        // The white sentence and the colour emoji before it.
        QVERIFY(pixelsLike(image, area.adjusted(40, 0, -800, 0), 0xFFFFFFFF) > 50);
        const QRectF emoji
            = area.adjusted(10, 10, 0, -10).intersected(QRectF(area.left() + 10, area.top(), 30, area.height()));
        QVERIFY(pixelsLike(image, emoji, 0xFFFF9800, 90) > 10);
    }

    void menu()
    {
        QVERIFY(start());
        app().openDialog(QStringLiteral("mainMenu"));
        QVERIFY(openAndWait(QStringLiteral("mainMenu")));
        const QImage image = shot(QStringLiteral("menu"));
        const QRectF dialog = dialogRect(QStringLiteral("mainMenu"));
        QVERIFY(near(image.pixel(dialog.left() + 4, dialog.center().y()), 0xFFFFFFFF));
        // The dim outside the dialog.
        QVERIFY(qGray(image.pixel(dialog.left() - 20, dialog.center().y())) < 200);
        const QRectF first = sceneRect(app().item(QStringLiteral("menuRow0")));
        const QRectF second = sceneRect(app().item(QStringLiteral("menuRow1")));
        QVERIFY(pixelsLike(image, first, 0xFFC62828) > 20);
        QCOMPARE(pixelsLike(image, first, 0xFF1565C0), 0);
        QVERIFY(pixelsLike(image, second, 0xFF1565C0) > 20);
        // The "ОК" button's own background.
        QVERIFY(near(image.pixel(sceneRect(app().item(QStringLiteral("menuOk"))).center().toPoint() + QPoint(-20, 0)),
            0xFF1565C0, 10));
    }

    void cities()
    {
        QVERIFY(start());
        app().openDialog(QStringLiteral("cityDialog"));
        QVERIFY(openAndWait(QStringLiteral("cityDialog")));
        const QImage image = shot(QStringLiteral("cities"));
        const QRectF dialog = dialogRect(QStringLiteral("cityDialog"));
        QVERIFY(near(image.pixel(dialog.left() + 4, dialog.center().y()), 0xFFFFFFFF));
        QVERIFY(pixelsLike(image, sceneRect(app().item(QStringLiteral("cityItem0"))), 0xFF1565C0) > 20);
    }

    void legend()
    {
        QVERIFY(start());
        app().openDialog(QStringLiteral("legendDialog"));
        QVERIFY(openAndWait(QStringLiteral("legendDialog")));
        const QImage image = shot(QStringLiteral("legend"));
        const QRectF dialog = dialogRect(QStringLiteral("legendDialog"));
        // A black outline of one pixel, then the margin in the dialog's own colour.
        const int y = int(dialog.center().y());
        QVERIFY(near(image.pixel(int(dialog.left()), y), 0xFF000000, 40));
        QVERIFY(near(image.pixel(int(dialog.left()) + 3, y), 0xFFFDF9EE, 2));
        QVERIFY(near(image.pixel(int(dialog.right()) - 3, y), 0xFFFDF9EE, 2));
    }

    void gestureHelp()
    {
        QVERIFY(start());
        app().openDialog(QStringLiteral("helpDialog"));
        QVERIFY(openAndWait(QStringLiteral("helpDialog")));
        const QImage image = shot(QStringLiteral("help"));
        const QRectF dialog = dialogRect(QStringLiteral("helpDialog"));
        QVERIFY(near(image.pixel(dialog.left() + 4, dialog.center().y()), 0xFFFFFFFF));
        QVERIFY(pixelsLike(image, sceneRect(app().item(QStringLiteral("helpOk"))), 0xFF1565C0, 10) > 200);
    }

    // The switches show off and on, the software renderer too: a grey track or a blue one, and
    // the knob in the dialog's white at its start or its end.
    void settings()
    {
        QVERIFY(start());
        app().openDialog(QStringLiteral("settingsDialog"));
        QVERIFY(openAndWait(QStringLiteral("settingsDialog")));
        const QRectF dialog = dialogRect(QStringLiteral("settingsDialog"));
        QQuickItem *control = app().item(QStringLiteral("rainNoticesSwitch"));
        const QRectF track = sceneRect(control->property("indicator").value<QQuickItem *>());
        const QPoint start = track.adjusted(0, 0, -track.width() * 2 / 3, 0).center().toPoint();
        const QPoint end = track.adjusted(track.width() * 2 / 3, 0, 0, 0).center().toPoint();
        QImage image = shot(QStringLiteral("settings"));
        QVERIFY(near(image.pixel(dialog.left() + 4, dialog.center().y()), 0xFFFFFFFF));
        QVERIFY(
            pixelsLike(image, sceneRect(control->property("contentItem").value<QQuickItem *>()), 0xFF000000, 80) > 100);
        QVERIFY(near(image.pixel(start), 0xFFFFFFFF));
        QVERIFY(near(image.pixel(end), 0xFF757575, 12));

        app().click(control);
        QTRY_VERIFY(home().desktopChoices()->rainNotices());
        QTRY_VERIFY(near(app().window()->grabWindow().pixel(end), 0xFFFFFFFF));
        image = shot(QStringLiteral("settings-on"));
        QVERIFY(near(image.pixel(start), 0xFF1565C0));
    }

    void about()
    {
        QVERIFY(start());
        app().openDialog(QStringLiteral("aboutDialog"));
        QVERIFY(openAndWait(QStringLiteral("aboutDialog")));
        const QImage image = shot(QStringLiteral("about"));
        const QRectF dialog = dialogRect(QStringLiteral("aboutDialog"));
        QVERIFY(near(image.pixel(dialog.left() + 4, dialog.center().y()), 0xFFFFFFFF));
        // The QR code: a square of 256, black and white modules, in the upper part.
        const QRectF code(dialog.center().x() - 128, dialog.top(), 256, dialog.height() / 2);
        QVERIFY(pixelsLike(image, code, 0xFF000000, 10) > 5000);
        QVERIFY(pixelsLike(image, sceneRect(app().item(QStringLiteral("aboutText"))), 0xFF000000, 80) > 200);
    }
};

QTEST_MAIN(TestDialogsWindow)
#include "tst_dialogswindow.moc"
