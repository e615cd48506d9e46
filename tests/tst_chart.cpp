#include "chartexportactions.h"
#include "forecast.h"
#include "forecastwords.h"
#include "logcapture.h"
#include "meteogrampainter.h"
#include "myhomepagestate.h"
#include "noticerule.h"
#include "pictures.h"
#include "realpictures.h"
#include "runningapp.h"
#include "scopedtimezone.h"
#include "zoompanview.h"

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// The header band of the stand-in's pictures is this orange.
bool isBandOrange(QRgb pixel)
{
    return qAbs(qRed(pixel) - 0xFF) < 8 && qAbs(qGreen(pixel) - 0x8C) < 8 && qBlue(pixel) < 8;
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 170 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) >= 250 && qGreen(pixel) >= 250 && qBlue(pixel) >= 250;
}

// The light grey of the past over the picture's white.
bool isVeiled(QRgb pixel)
{
    return qGray(pixel) > 170 && qGray(pixel) < 240 && qAbs(qRed(pixel) - qBlue(pixel)) < 12;
}

// A column of the picture in [from, to] that is white around `row`, so that what the window shows
// there is what the chart draws over the picture.
int whiteColumn(const QImage &picture, int row, int from, int to)
{
    for (int x = from; x <= to; ++x) {
        bool white = true;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx)
                white = white && isWhite(picture.pixel(x + dx, row + dy));
        }
        if (white)
            return x;
    }
    qFatal("no white column in %d..%d", from, to);
}

int bandPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            count += isBandOrange(image.pixel(x, y));
    }
    return count;
}

} // namespace

// The forecast's place in a real window: its states across loads, the gestures on the chart and
// what the chart draws.
class TestChart : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RunningApp> m_app;
    QQuickWindow *m_window = nullptr;
    bool m_htmlPictures = false;
    int m_updateInfoDelayMs = 0;
    int m_pictureWidth = 540;
    QString m_runStamp; // empty: the stand-in's latest run
    QByteArray m_pictureBytes; // empty: the stand-in's drawing

    MyHomePageState &home() { return m_app->home(); }
    ForecastView::Status status() { return m_app->shownStatus(); }
    ZoomPanView *chart() const { return m_window->findChild<ZoomPanView *>(QStringLiteral("chart")); }

    // The application against the stand-in, which may answer the picture with a page and hold
    // the update-info document back.
    [[nodiscard]] bool launch()
    {
        // The service draws its pictures in the width the test sets, at any time.
        QHash<int, StandInServer::Handler> services;
        for (const int width : { 540, 630 }) {
            MeteogramStandIn::Options options;
            options.pictureWidth = width;
            services.insert(width, MeteogramStandIn::handler(options));
        }
        m_app->server().setHandler([this, services](const StandInRequest &request) {
            StandInResponse response = services.value(m_pictureWidth)(request);
            if (!m_runStamp.isEmpty() && request.url().path() == QLatin1String(MeteogramStandIn::pagePath))
                response = StandInResponse::ok("text/html; charset=utf-8", MeteogramStandIn::page(m_runStamp));
            if (!m_pictureBytes.isEmpty() && request.url().path() == QLatin1String(MeteogramStandIn::picturePath))
                response = StandInResponse::ok("image/png", m_pictureBytes);
            if (m_htmlPictures && request.url().path() == QLatin1String(MeteogramStandIn::picturePath))
                response = StandInResponse::ok("image/png", "<html>busy</html>");
            if (request.url().path() == QLatin1String(MeteogramStandIn::updateInfoPath))
                response.delayMs = m_updateInfoDelayMs;
            return response;
        });
        const bool launched = m_app->launch(m_app->settings());
        m_window = m_app->window();
        return launched;
    }

    [[nodiscard]] bool start()
    {
        return launch() && QTest::qWaitForWindowExposed(m_window)
            && QTest::qWaitFor([this] { return home().forecast() && status() == ForecastView::Status::Chart; });
    }

    [[nodiscard]] bool chartDrawn()
    {
        return QTest::qWaitFor([this] {
            auto *mask = m_window->findChild<QQuickItem *>(QStringLiteral("chartMask"));
            return chart() && mask && mask->property("ready").toBool();
        });
    }

    bool progressShown() const { return m_window->findChild<QQuickItem *>(QStringLiteral("progress"))->isVisible(); }
    bool errorShown() const { return m_window->findChild<QQuickItem *>(QStringLiteral("errorIcon"))->isVisible(); }
    QString runLine() const
    {
        return m_window->findChild<QQuickItem *>(QStringLiteral("runLine"))->property("text").toString();
    }
    QString keptFile() const { return m_app->chartsFolder() + QStringLiteral("/chart-339-241.bin"); }

    // The load time as the run line shows it, in the user's time zone.
    QString loadedAt(const QString &format) const
    {
        return QDateTime::fromMSecsSinceEpoch(m_app->clock().nowMillis(), Qt::LocalTime).toString(format);
    }

    // Where a point of the shown picture is in the window, in its pixels.
    QPointF pictureToScene(qreal x, qreal y) const
    {
        QQuickItem *image = m_app->item(QStringLiteral("chartPicture"));
        const qreal width = image->property("paintedWidth").toReal();
        const qreal height = image->property("paintedHeight").toReal();
        const qreal scale = width / image->implicitWidth();
        return image->mapToScene(
            QPointF((image->width() - width) / 2 + x * scale, (image->height() - height) / 2 + y * scale));
    }

    // The window's pixel that shows a point of the picture.
    QRgb shownPixel(const QImage &shot, qreal x, qreal y) const
    {
        const QPointF at = pictureToScene(x, y) * m_window->devicePixelRatio();
        return shot.pixel(int(std::floor(at.x())), int(std::floor(at.y())));
    }

    QPoint chartCentre() const
    {
        ZoomPanView *view = chart();
        return view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint();
    }

    // A mouse drag down the chart, one move every stepMs.
    void drag(int steps, int stepPixels, int stepMs)
    {
        QPoint at = chartCentre() - QPoint(0, steps * stepPixels / 2);
        QTest::mousePress(m_window, Qt::LeftButton, {}, at);
        for (int i = 0; i < steps; ++i) {
            at += QPoint(0, stepPixels);
            QTest::mouseMove(m_window, at, stepMs);
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, at, 5);
    }

private Q_SLOTS:
    void init()
    {
        m_htmlPictures = false;
        m_updateInfoDelayMs = 0;
        m_pictureWidth = 540;
        m_runStamp.clear();
        m_pictureBytes.clear();
        m_app = std::make_unique<RunningApp>();
    }

    void cleanup()
    {
        m_app.reset();
        m_window = nullptr;
    }

    void statesAcrossReloadsAndFailures()
    {
        QVERIFY(start());
        m_app->server().setExtraDelayMs(150);

        // A chart gives way to the progress indicator at once, over the place's kept chart.
        home().reload();
        QTRY_COMPARE(status(), ForecastView::Status::Loading);
        QVERIFY(progressShown());
        QVERIFY(chart());
        QVERIFY(home().forecast()->shown().kept);
        QTRY_COMPARE(status(), ForecastView::Status::Chart);
        QVERIFY(!home().forecast()->shown().kept);

        // A failed load shows the error icon...
        m_htmlPictures = true;
        home().reload();
        QTRY_COMPARE(status(), ForecastView::Status::Failed);
        QVERIFY(m_window->findChild<QQuickItem *>(QStringLiteral("errorIcon"))->isVisible());

        // ...which stays up while the next load runs, until its chart replaces it.
        m_htmlPictures = false;
        const auto requests = m_app->server().requests().size();
        home().reload();
        QTRY_VERIFY(m_app->server().requests().size() > requests); // the new load is under way
        QCOMPARE(status(), ForecastView::Status::Failed);
        QTRY_COMPARE(status(), ForecastView::Status::Chart);

        // When the legend pane goes, the place is made anew: progress first, even after a failure.
        m_htmlPictures = true;
        home().reload();
        QTRY_COMPARE(status(), ForecastView::Status::Failed);
        m_htmlPictures = false;
        m_window->resize(600, 800);
        QTRY_VERIFY(!home().showsLegend());
        QCOMPARE(status(), ForecastView::Status::Loading);
        QTRY_COMPARE(status(), ForecastView::Status::Chart);
    }

    // A picture that comes before the update-info document waits for it, but not for the time
    // limits of a server that stays silent.
    void aPictureBeforeTheUpdateInfoShowsWhenItComes_data()
    {
        QTest::addColumn<int>("updateInfoDelayMs");
        QTest::newRow("the document comes") << 800;
        QTest::newRow("the server stays silent") << 60000;
    }

    void aPictureBeforeTheUpdateInfoShowsWhenItComes()
    {
        QFETCH(int, updateInfoDelayMs);
        m_updateInfoDelayMs = updateInfoDelayMs;
        QVERIFY(launch());
        QTRY_VERIFY(m_app->shell().client().latest().lastLoadMs > 0);
        QCOMPARE(status(), ForecastView::Status::Loading);
        QTRY_COMPARE_WITH_TIMEOUT(status(), ForecastView::Status::Chart, 10000);
        QVERIFY(!m_app->shell().updateNotice().updateInfo() == (updateInfoDelayMs > 10000));
    }

    void gestures()
    {
        QVERIFY(start());
        QVERIFY(chartDrawn());
        LogCapture log;

        // A slow drag down: logged, no reload.
        int builds = home().buildCount();
        drag(10, 4, 30);
        QTRY_COMPARE(
            log.linesStartingWith(QStringLiteral(">>>")), QStringList { QStringLiteral(">>> Swipe Down <<<") });
        QCOMPARE(home().buildCount(), builds);

        // A fast one reloads.
        log.clear();
        drag(10, 30, 10);
        QTRY_COMPARE(log.linesStartingWith(QStringLiteral(">>>")),
            QStringList { QStringLiteral(">>> Swipe Down (Reload) <<<") });
        QTRY_COMPARE(home().buildCount(), builds + 1);
        QTRY_COMPARE(status(), ForecastView::Status::Chart);
        QVERIFY(chartDrawn());

        // A wheel step zooms and logs nothing.
        log.clear();
        builds = home().buildCount();
        QWheelEvent wheel(chartCentre(), m_window->mapToGlobal(chartCentre()), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_window, &wheel);
        QTRY_VERIFY(chart()->zoom() > 1.0);
        QCOMPARE(log.linesStartingWith(QStringLiteral(">>>")), QStringList());
        QCOMPARE(home().buildCount(), builds);

        // A double tap toggles the legend pane in a window wider than high.
        QVERIFY(home().showsLegend());
        QTest::mouseDClick(m_window, Qt::LeftButton, {}, chartCentre());
        QTRY_VERIFY(!home().showsLegend());
    }

    void theChartDrawsItsMaskBelowTheHeaderBand()
    {
        QVERIFY(start());
        QVERIFY(chartDrawn());
        QImage withBand;
        QTRY_VERIFY((withBand = m_window->grabWindow(), bandPixels(withBand) > 1000));

        // The mask's frame line starts where the header band ends, at the area's height / (780 / 120).
        ZoomPanView *view = chart();
        const QPointF origin = view->mapToScene(QPointF(0, 0));
        const qreal depth = view->height() * 120.0 / 780.0;
        const qreal dpr = m_window->devicePixelRatio();
        const QRgb line = withBand.pixel(QPointF((origin.x() + 1) * dpr, (origin.y() + depth + 1) * dpr).toPoint());
        const QRgb above = withBand.pixel(QPointF((origin.x() + 1) * dpr, (origin.y() + depth - 4) * dpr).toPoint());
        QVERIFY2(line != above, qPrintable(QStringLiteral("%1 vs %2").arg(line, 0, 16).arg(above, 0, 16)));

        // Without the band, nothing orange is left.
        home().removeAdvertising();
        QTRY_COMPARE(status(), ForecastView::Status::Chart);
        QVERIFY(chartDrawn());
        QCOMPARE(home().forecast()->shown().pictureSize.height(), 780);
        QTRY_COMPARE(bandPixels(m_window->grabWindow()), 0);
    }

    // The masks decoded at start that the first chart did not take are let go; a chart of the
    // other width later has its own decoded and drawn.
    void aChartOfTheOtherWidthGetsItsMask()
    {
        QVERIFY(start());
        QVERIFY(chartDrawn());
        m_pictureWidth = 630;
        home().reload();
        QTRY_COMPARE(home().forecast()->shown().pictureSize.width(), 630);
        QTRY_COMPARE(status(), ForecastView::Status::Chart);
        QVERIFY(chartDrawn());
    }

    // Now on the service's hour axis, 10 h after the run: the red line at its column with the past
    // veiled left of it; and the hour under the mouse, or under a finger held still. On the
    // stand-in's drawings, and on the service's own picture (stretched to the frame columns of
    // its 630-wide pictures for that width).
    void nowLineAndTheHourUnderThePointer_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("servicePicture");
        QTest::addColumn<int>("column");
        QTest::addColumn<qreal>("sixteenHoursX"); // 22:00 UTC
        // What the label says after the hour: the values read there. The stretched picture's
        // labels are in no font of the service's, so nothing is read of them.
        QTest::addColumn<QString>("values");
        QTest::newRow("540") << 540 << false << 125 << 168.0
                             << QStringLiteral(" · +4,4 °C · 1,9 мм/ч · 1013 гПа · ветер 4 м/с, порывы 7");
        QTest::newRow("630") << 630 << false << 126 << 164.5
                             << QStringLiteral(" · +4,5 °C · 1,9 мм/ч · 1013 гПа · ветер 4 м/с, порывы 7");
        QTest::newRow("the service's picture, 540")
            << 540 << true << 125 << 168.0
            << QStringLiteral(" · +19,6 °C · 0 мм/ч · 1012 гПа · ветер 4 м/с, порывы 10");
        QTest::newRow("the service's picture, 630") << 630 << true << 126 << 164.5 << QString();
    }

    void nowLineAndTheHourUnderThePointer()
    {
        QFETCH(int, width);
        QFETCH(bool, servicePicture);
        QFETCH(int, column);
        QFETCH(qreal, sixteenHoursX);
        QFETCH(QString, values);
        m_pictureWidth = width;
        if (servicePicture)
            m_pictureBytes = encodePicture(width == 540 ? realPicture() : realPictureAt630());
        m_runStamp = QStringLiteral("2026121506");
        m_app->clock().setMillis(Forecast::runTimeOf(m_runStamp)->addSecs(10 * 3600).toMSecsSinceEpoch());
        QVERIFY(start());
        QVERIFY(chartDrawn());

        const QImage picture = home().forecast()->shown().image.image();
        const int row = 120 + width * 100 / 540; // in the first panel
        QImage shot;
        QTRY_VERIFY((shot = m_window->grabWindow(), isRed(shownPixel(shot, column + 0.5, row))));
        const int past = whiteColumn(picture, row, 80, column - 6);
        const int future = whiteColumn(picture, row, column + 6, column + 150);
        QVERIFY(isVeiled(shownPixel(shot, past + 0.5, row)));
        QVERIFY(isWhite(shownPixel(shot, future + 0.5, row)));

        // Xvfb starts with the pointer in the middle of the screen, over the chart.
        QTest::mouseMove(m_window, pictureToScene(-20, row).toPoint());
        QQuickItem *label = m_app->item(QStringLiteral("hourLabel"));
        const auto labelText = [label] { return label->childItems().constFirst()->property("text").toString(); };
        QTRY_VERIFY(!label->isVisible());
        const QPoint hourPoint = pictureToScene(sixteenHoursX, row).toPoint();
        QTest::mouseMove(m_window, hourPoint);
        QTRY_VERIFY(label->isVisible());
        QTRY_VERIFY2(labelText().endsWith(QStringLiteral("(22:00 UTC)") + values), qPrintable(labelText()));
        QVERIFY(m_app->item(QStringLiteral("hourLine"))->isVisible());
        // The label goes when the pointer leaves the picture.
        QTest::mouseMove(m_window, pictureToScene(-20, row).toPoint());
        QTRY_VERIFY(!label->isVisible());

        QPointingDevice *touchScreen = QTest::createTouchDevice();
        QTest::touchEvent(m_window, touchScreen).press(0, hourPoint);
        QTRY_VERIFY(label->isVisible());
        QVERIFY(labelText().endsWith(QStringLiteral("(22:00 UTC)") + values));
        QTest::touchEvent(m_window, touchScreen).release(0, hourPoint);
        QTRY_VERIFY(!label->isVisible());
    }

    // A place's last chart shows under the progress indicator while the next run's load runs,
    // and gives way to the loaded one; the run line says which is which.
    void keptChartUnderProgress()
    {
        QVERIFY(start());
        const QString run = home().forecast()->shown().runStamp;
        QCOMPARE(runLine(),
            QStringLiteral("Расчёт %1.%2.%3 %4 UTC · ").arg(run.mid(6, 2), run.mid(4, 2), run.left(4), run.mid(8, 2))
                + loadedAt(QStringLiteral("'загружен в 'HH:mm")));
        m_app->stop();
        m_app->server().setExtraDelayMs(400);
        QVERIFY(launch());

        QTRY_VERIFY(chart() != nullptr);
        QCOMPARE(status(), ForecastView::Status::Loading);
        QVERIFY(progressShown());
        QVERIFY(home().forecast()->shown().kept);
        QCOMPARE(runLine(), loadedAt(QStringLiteral("'сохранённый прогноз, загружен 'dd.MM' в 'HH:mm")));
        QVERIFY(chartDrawn());

        QTRY_COMPARE(status(), ForecastView::Status::Chart);
        QVERIFY(!progressShown());
        QVERIFY(!home().forecast()->shown().kept);
        QVERIFY(runLine().startsWith(QStringLiteral("Расчёт ")));
    }

    // A failed load leaves the kept chart on screen under the error icon, and says why.
    void keptChartUnderTheErrorIcon()
    {
        QVERIFY(start());
        m_app->stop();
        m_htmlPictures = true;
        QVERIFY(launch());
        QTRY_VERIFY(home().forecast() != nullptr);
        QTRY_COMPARE(status(), ForecastView::Status::Failed);
        QVERIFY(errorShown());
        QVERIFY(chart());
        QVERIFY(home().forecast()->shown().kept);
        QVERIFY(chartDrawn());
        const QString run = home().forecast()->shown().runStamp;
        QTRY_COMPARE(home().messageBar()->text(),
            QStringLiteral("Сервер прогноза прислал не график. Показан сохранённый прогноз, расчёт %1.%2.%3 %4 UTC")
                .arg(run.mid(6, 2), run.mid(4, 2), run.left(4), run.mid(8, 2)));
        QVERIFY(home().messageBar()->isShown());

        // The kept chart is the shown one: it is what Ctrl+C copies.
        QGuiApplication::clipboard()->clear();
        QVERIFY(m_app->shell().exporter().copy(home().forecast()));
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32),
            home().forecast()->shown().image.image().convertToFormat(QImage::Format_ARGB32));
    }

    // A kept chart whose forecast has run out, or whose file is damaged, is not shown: the
    // first load starts from the progress indicator alone, as with no kept chart.
    void keptChartNotShown_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("run out") << false;
        QTest::newRow("damaged file") << true;
    }

    void keptChartNotShown()
    {
        QFETCH(bool, damaged);
        QVERIFY(start());
        const QString run = home().forecast()->shown().runStamp;
        m_app->stop();
        QFile file(keptFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray kept = file.readAll();
        if (damaged) {
            kept.chop(10);
        } else {
            // 48 hours after the run the forecast has ended: the clock moves there.
            m_app->clock().setMillis(Forecast::runTimeOf(run)->addSecs(48 * 3600).toMSecsSinceEpoch());
        }
        QVERIFY(file.resize(0) && file.write(kept) == kept.size());
        file.close();

        m_app->server().setExtraDelayMs(400);
        QVERIFY(launch());
        QTRY_VERIFY(home().forecast() != nullptr);
        QVERIFY(progressShown());
        QVERIFY(!chart());
        QCOMPARE(runLine(), QString());
        QTRY_COMPARE(status(), ForecastView::Status::Chart);
        // The load keeps its own chart in place of the damaged one.
        QVERIFY(QFile::exists(keptFile()));
    }

    // The values read off the service's own picture: under the pointer (above), in words under
    // the run line and for screen readers, and as a table on the clipboard (Ctrl+Shift+C, the
    // menu) and in a .csv file, all in the desktop's time zone and from now on.
    void theServicePictureReadInWordsAndAsATable()
    {
        const ScopedTimeZone zone("Europe/Kaliningrad");
        m_pictureBytes = encodePicture(realPicture());
        m_runStamp = QStringLiteral("2026121506");
        m_app->clock().setMillis(Forecast::runTimeOf(m_runStamp)->addSecs(10 * 3600).toMSecsSinceEpoch());
        QVERIFY(start());
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));

        QQuickItem *words = m_app->item(QStringLiteral("wordsLine"));
        QTRY_COMPARE(words->property("text").toString(), QStringLiteral("Сейчас +23 °C · днём до +25 °C"));
        QVERIFY(words->isVisible());
        QTRY_VERIFY(chart());
        QAccessible::setActive(true);
        const QString description = QAccessible::queryAccessibleInterface(chart())->text(QAccessible::Description);
        QVERIFY2(description.contains(
                     QStringLiteral("Прогноз ещё на 50 ч, до чт 17.12, 20:00. Сейчас +23 °C. До +27 °C в чт, "
                                    "16:00; до +15 °C в чт, 06:00. Ветер до 6 м/с, порывы до 14 м/с. "
                                    "Метеограмма")),
            qPrintable(description));
        // The tray's figure and the rain notice's words come from the same reading: the service's
        // picture has no rain ahead.
        const ChartValues &values = home().forecast()->values();
        QVERIFY(values.run());
        QCOMPARE(ForecastWords::nowTemperature(values.reading(), *values.run(), m_app->clock().nowMillis()),
            QStringLiteral("+23"));
        QCOMPARE(ForecastWords::rainWithin(
                     values.reading(), *values.run(), m_app->clock().nowMillis(), NoticeRule::rainAheadMs),
            QString());

        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        QTest::keyClick(m_window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(!clipboard->text().isEmpty());
        const QStringList rows = clipboard->text().split(u'\n');
        QCOMPARE(rows.size(), 1 + 60 + 1);
        QCOMPARE(rows.at(0),
            QStringLiteral("время\tвремя UTC\tтемпература, °C\tосадки, мм/ч\tдавление, гПа\tветер, м/с\tпорывы, м/с"));
        // Hour 16 after the run; precipitation is over the hour before, so the first hour has none.
        QCOMPARE(rows.at(16), QStringLiteral("2026-12-16 00:00\t2026-12-15 22:00\t19,6\t0,0\t1012,1\t4,2\t9,9"));
        QCOMPARE(rows.at(1), QStringLiteral("2026-12-15 09:00\t2026-12-15 07:00\t20,6\t\t1009,1\t4,6\t"));
        const QString table = clipboard->text();

        clipboard->clear();
        m_app->chooseMenuRow(MainMenuModel::Action::CopyTable);
        QTRY_COMPARE(clipboard->text(), table);

        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("прогноз.csv"));
        QVERIFY(m_app->shell().exporter().save(home().forecast(), QUrl::fromLocalFile(csv)));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(),
            "\xEF\xBB\xBF"
                + QString(table).replace(u'\t', u';').replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8());
    }

    // A chart whose scales' labels are painted over (here the stand-in's drawing with its label
    // columns white): nothing is read, nothing is said, and the table is refused with a word in
    // the message bar.
    void nothingReadIsNothingSaid()
    {
        m_runStamp = QStringLiteral("2026121506");
        QImage unlabelled = MeteogramPainter(QStringLiteral("339"), QStringLiteral("241"), m_runStamp, 540).paint();
        const int below = MeteogramPainter::headerHeight;
        QPainter painter(&unlabelled);
        painter.fillRect(QRect(0, below, 62, unlabelled.height() - below), Qt::white);
        painter.fillRect(QRect(478, below, unlabelled.width() - 478, unlabelled.height() - below), Qt::white);
        painter.end();
        m_pictureBytes = encodePicture(unlabelled);
        LogCapture log;
        QVERIFY(start());
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTRY_VERIFY(log.contains(
            QStringLiteral("-> Values read: 60 hours (temperature 0, precipitation 0, pressure 0, wind 0, gusts 0)")));
        QCOMPARE(m_app->item(QStringLiteral("wordsLine"))->property("text").toString(), QString());
        QVERIFY(!m_app->item(QStringLiteral("wordsLine"))->isVisible());

        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        QTest::keyClick(m_window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(home().messageBar()->text(), ChartExportActions::nothingRead());
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        QVERIFY(log.contains(
            QStringLiteral("-> WARNING: the forecast table was not copied: nothing was read off the chart")));
    }
};

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
