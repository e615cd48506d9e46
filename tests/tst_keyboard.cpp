#include "fakeclock.h"
#include "forecast.h"
#include "logcapture.h"
#include "myhomepagestate.h"
#include "runningapp.h"
#include "zoompanview.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QQuickImageProvider>
#include <QSignalSpy>
#include <QTest>

namespace {

// An item of the visual tree under `root` that shows this text (a label, a button).
QQuickItem *itemWithText(QQuickItem *root, const QString &text)
{
    if (root->isVisible() && root->property("text").toString() == text)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = itemWithText(child, text))
            return found;
    }
    return nullptr;
}

// The share of the area's pixels that differ between the two pictures.
qreal changedShare(const QImage &before, const QImage &after, const QRect &area)
{
    const QRect pixels = area.intersected(before.rect()).intersected(after.rect());
    qint64 changed = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    }
    return pixels.isEmpty() ? 0.0 : qreal(changed) / (qint64(pixels.width()) * pixels.height());
}

} // namespace

// Every key of the application, pressed in a real window against the stand-in service.
class TestKeyboard : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<RunningApp> m_app;

    RunningApp &app() { return *m_app; }
    MyHomePageState &home() { return m_app->home(); }
    QQuickWindow *window() { return m_app->window(); }
    ZoomPanView *chart() { return window()->findChild<ZoomPanView *>(QStringLiteral("chart")); }

    // The application with its chart on screen, its window taking the keys.
    [[nodiscard]] bool startWithChart()
    {
        if (!app().start())
            return false;
        window()->requestActivate();
        return QTest::qWaitForWindowActive(window())
            && QTest::qWaitFor([this] { return home().forecast()->status() == ForecastView::Status::Chart; })
            && QTest::qWaitFor([this] { return chart() != nullptr; })
            && QTest::qWaitFor([this] { return app().shell().cities().citiesDocument().has_value(); });
    }

    void press(const QKeySequence &keys)
    {
        for (int i = 0; i < keys.count(); ++i)
            QTest::keyClick(window(), keys[i].key(), keys[i].keyboardModifiers());
    }

    // The picture as the chart shows it: what the image provider gives QML for its address.
    QImage shownPicture()
    {
        auto *provider
            = static_cast<QQuickImageProvider *>(app().shell().engine().imageProvider(QStringLiteral("display")));
        QSize size;
        return provider->requestImage(home().forecast()->image().fileName(), &size, QSize())
            .convertToFormat(QImage::Format_ARGB32);
    }

    // Moves the keyboard's focus with `key` until `target` has it.
    [[nodiscard]] bool focusWith(Qt::Key key, QQuickItem *target)
    {
        for (int step = 0; step < 30 && !target->hasActiveFocus(); ++step)
            QTest::keyClick(window(), key);
        return target->hasActiveFocus();
    }

    QQuickItem *menuRow(const QString &label)
    {
        for (int i = 0;; ++i) {
            QQuickItem *row = app().findItem(QStringLiteral("menuRow%1").arg(i));
            if (!row || row->property("text").toString() == label)
                return row;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The save dialog starts in the pictures folder of the home folder: a scratch one here.
        QVERIFY(m_home.isValid());
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Pictures")));
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    }

    void init() { m_app = std::make_unique<RunningApp>(); }
    void cleanup() { m_app.reset(); }

    void reloadKeys_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("F5") << QKeySequence(Qt::Key_F5);
        QTest::newRow("Ctrl+R") << QKeySequence(Qt::CTRL | Qt::Key_R);
    }

    void reloadKeys()
    {
        QFETCH(QKeySequence, keys);
        QVERIFY(startWithChart());
        const auto loads = app().pageRequests().size();
        press(keys);
        QTRY_COMPARE(app().pageRequests().size(), loads + 1);
        QTRY_COMPARE(home().forecast()->status(), ForecastView::Status::Chart);
    }

    void zoomKeys_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("+") << QKeySequence(Qt::Key_Plus) << 1.25;
        QTest::newRow("= (+ without Shift)") << QKeySequence(Qt::Key_Equal) << 1.25;
        QTest::newRow("+ + -") << QKeySequence(Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Minus) << 1.25;
        QTest::newRow("- at the whole chart") << QKeySequence(Qt::Key_Minus) << 1.0;
        QTest::newRow("+ + +, 0 back to the whole chart")
            << QKeySequence(Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus, Qt::Key_0) << 1.0;
    }

    void zoomKeys()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(qreal, zoom);
        QVERIFY(startWithChart());
        const int builds = home().buildCount();
        press(keys);
        QTRY_COMPARE(chart()->zoom(), zoom);
        QCOMPARE(home().buildCount(), builds);
    }

    void escapeClosesTheDialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("menu") << QStringLiteral("mainMenu");
        QTest::newRow("city list") << QStringLiteral("cityDialog");
        QTest::newRow("legend") << QStringLiteral("legendDialog");
        QTest::newRow("gesture help") << QStringLiteral("helpDialog");
        QTest::newRow("about") << QStringLiteral("aboutDialog");
        QTest::newRow("save") << QStringLiteral("saveChartDialog");
    }

    void escapeClosesTheDialog()
    {
        QFETCH(QString, dialog);
        QVERIFY(startWithChart());
        if (dialog == QLatin1String("saveChartDialog"))
            press(QKeySequence(Qt::CTRL | Qt::Key_S));
        else
            app().openDialog(dialog);
        QObject *popup = app().popup(dialog);
        QTRY_VERIFY(popup->property("visible").toBool());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!popup->property("visible").toBool());
    }

    // From the window's first key on, without the mouse: Tab to the menu button, the menu, its
    // city row, the list, a city; chosen with Enter or Space as a click chooses it.
    void choosingAPlaceWithTheKeyboard_data()
    {
        QTest::addColumn<int>("move");
        QTest::addColumn<int>("choose");
        QTest::newRow("Down, Return") << int(Qt::Key_Down) << int(Qt::Key_Return);
        QTest::newRow("Tab, Space") << int(Qt::Key_Tab) << int(Qt::Key_Space);
        QTest::newRow("Down, keypad Enter") << int(Qt::Key_Down) << int(Qt::Key_Enter);
    }

    void choosingAPlaceWithTheKeyboard()
    {
        QFETCH(int, move);
        QFETCH(int, choose);
        QVERIFY(startWithChart());

        QVERIFY(focusWith(Qt::Key_Tab, app().item(QStringLiteral("menuButton"))));
        QTest::keyClick(window(), Qt::Key(choose));
        QTRY_VERIFY(app().isOpen(QStringLiteral("mainMenu")));

        QTRY_VERIFY(app().item(QStringLiteral("menuRow0"))->hasActiveFocus());
        QVERIFY(focusWith(Qt::Key(move), menuRow(QStringLiteral(" Выбрать город"))));
        QTest::keyClick(window(), Qt::Key(choose));
        QTRY_COMPARE(app().openPopups(), QStringList { QStringLiteral("cityDialog") });

        const auto loads = app().pageRequests().size();
        // The search field first; the list is one key further.
        QTRY_VERIFY(app().item(QStringLiteral("placeSearch"))->hasActiveFocus());
        QTest::keyClick(window(), Qt::Key(move));
        QTRY_VERIFY(app().item(QStringLiteral("cityItem0"))->hasActiveFocus());
        QQuickItem *gusev = itemWithText(window()->contentItem(), QStringLiteral(" Гусев"));
        QVERIFY(gusev);
        QVERIFY(focusWith(Qt::Key(move), gusev));
        QTest::keyClick(window(), Qt::Key(choose));

        QTRY_COMPARE(app().openPopups(), QStringList());
        QCOMPARE(app().shell().state().cityName(), QStringLiteral("Гусев"));
        QTRY_COMPARE(app().readPreferences(),
            QByteArray(
                R"({"prefs.city":"Гусев","prefs.row":"339","prefs.col":"267","prefs.adv":false,"prefs.closeToTray":false,"prefs.newRunNotices":false,"prefs.rainNotices":false})"));
        QTRY_COMPARE(app().pageRequests().size(), loads + 1);
        QVERIFY(app().pageRequests().last().contains("row=339&col=267"));
    }

    // Ctrl+S, then the save dialog as the user sees it, then its "Сохранить". (Run with the
    // software renderer too, which leaves out the background of Qt's own file dialog.)
    void ctrlSSavesTheShownPicture()
    {
        QVERIFY(startWithChart());
        const QImage shown = shownPicture();
        QVERIFY(!shown.isNull());
        QTRY_VERIFY(app().item(QStringLiteral("chartMask"))->property("ready").toBool());
        const QImage before = window()->grabWindow();

        press(QKeySequence(Qt::CTRL | Qt::Key_S));
        QObject *dialog = app().popup(QStringLiteral("saveChartDialog"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        // The dialog hides the chart behind it: its empty file list is drawn over much of it.
        QQuickItem *list = app().findItem(QStringLiteral("fileDialogListView"));
        QVERIFY(list);
        const QRect listArea = list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).toAlignedRect();
        QTRY_VERIFY(changedShare(before, window()->grabWindow(), listArea) > 0.2);
        const QString name = QStringLiteral("meteogram-Калининград-")
            + QDateTime::fromMSecsSinceEpoch(FakeClock().nowMillis()).toString(QStringLiteral("yyyyMMdd-HHmm"))
            + QStringLiteral(".png");
        const QString path = QDir(m_home.filePath(QStringLiteral("Pictures"))).filePath(name);
        QCOMPARE(dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(path));
        QCOMPARE(dialog->property("currentFolder").toUrl(),
            QUrl::fromLocalFile(m_home.filePath(QStringLiteral("Pictures"))));
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Сохранить график"));
        QQuickItem *overlay = window()->contentItem();
        QTRY_VERIFY(itemWithText(overlay, name));
        // ("Отмена" comes from Qt's own translations, which the application loads and this test does not.)
        for (const QString &text :
            { QStringLiteral("Имя файла"), QStringLiteral("Тип файла"), QStringLiteral("PNG (*.png)") })
            QVERIFY2(itemWithText(overlay, text), qPrintable(text));

        QQuickItem *save = itemWithText(overlay, QStringLiteral("Сохранить"));
        QVERIFY(save);
        app().click(save);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTRY_VERIFY(QFile::exists(path));
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_ARGB32), shown);

        // A place that cannot be written to leaves a warning and no file.
        LogCapture log;
        const QString unwritable = m_home.filePath(QStringLiteral("missing/chart.png"));
        QVERIFY(!app().shell().exporter().save(home().forecast(), QUrl::fromLocalFile(unwritable)));
        QVERIFY(log.contains(QStringLiteral("-> WARNING: the chart was not saved: ") + unwritable));
        QVERIFY(!QFile::exists(unwritable));
    }

    void ctrlCCopiesTheShownPicture()
    {
        QVERIFY(startWithChart());
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        press(QKeySequence(Qt::CTRL | Qt::Key_C));
        QTRY_VERIFY(!clipboard->image().isNull());
        QCOMPARE(clipboard->image().convertToFormat(QImage::Format_ARGB32), shownPicture());
    }

    // While a load runs with no kept chart to show (its forecast has run out) no chart is
    // shown: there is nothing to save or copy.
    void withoutAChartCtrlSAndCtrlCDoNothing()
    {
        QVERIFY(startWithChart());
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        const QString run = home().forecast()->shown().runStamp;
        app().clock().setMillis(Forecast::runTimeOf(run)->addSecs(48 * 3600).toMSecsSinceEpoch());
        app().server().setExtraDelayMs(2000);
        press(QKeySequence(Qt::Key_F5));
        QTRY_VERIFY(!chart());

        press(QKeySequence(Qt::CTRL | Qt::Key_S));
        press(QKeySequence(Qt::CTRL | Qt::Key_C));
        QCoreApplication::processEvents();
        QCOMPARE(app().openPopups(), QStringList());
        QVERIFY(clipboard->image().isNull());
        // The same through the controller, as a menu entry would ask: refused, and logged.
        LogCapture log;
        const QString path = m_home.filePath(QStringLiteral("none.png"));
        QVERIFY(!app().shell().exporter().save(home().forecast(), QUrl::fromLocalFile(path)));
        QVERIFY(!app().shell().exporter().copy(home().forecast()));
        QCOMPARE(log.linesStartingWith(QStringLiteral("-> WARNING: the chart was not")),
            QStringList({ QStringLiteral("-> WARNING: the chart was not saved: no chart is shown"),
                QStringLiteral("-> WARNING: the chart was not copied: no chart is shown") }));
        QVERIFY(!QFile::exists(path));
        app().server().setExtraDelayMs(0);
    }

    void ctrlQQuits()
    {
        QVERIFY(startWithChart());
        QQmlApplicationEngine &engine = app().shell().engine();
        // Only the request is of interest: the test goes on running.
        QObject::disconnect(&engine, &QQmlEngine::quit, nullptr, nullptr);
        QSignalSpy quit(&engine, &QQmlEngine::quit);
        press(QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(quit.size(), 1);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
