/*
 * Drives the running application through its menu, dialogs and message bar with clicks and keys,
 * and checks what the user would see and what reaches the outside: saved preferences, page
 * requests and launched links. Most tests start the application, note a count of builds or
 * requests, act, and compare with that count, so a change that should not happen is noticed as
 * well. Rows and buttons are found by object names, and popups exist only once they have been
 * opened. Two tests need no window and work the message bar's state directly, cutting its timer
 * short.
 */
#include "buildconfig.h"
#include "citylist.h"
#include "desktopchoices.h"
#include "logcapture.h"
#include "myhomepagestate.h"
#include "runningapp.h"
#include "settings.h"
#include "zoompanview.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

// Calls a function each time the signal connected to run() comes (a signal of a QML type takes
// no lambda).
class SignalHook : public QObject {
    Q_OBJECT
public:
    // The function is kept for the life of the hook. What it captures by reference must be
    // declared before the hook, so that it outlives it.
    explicit SignalHook(std::function<void()> call)
        : m_call(std::move(call))
    {
    }
public Q_SLOTS:
    // A parameterless slot, so that a string-based connect with SIGNAL() and SLOT() can reach it.
    void run() { m_call(); }

private:
    std::function<void()> m_call;
};

// The menu, the city list, the information dialogs, the outside links and the update notice,
// in the running application.
class TestDialogs : public QObject {
    Q_OBJECT

private:
    // A new application for each test, so preferences, requests and popups never carry over from
    // one to the next.
    std::unique_ptr<RunningApp> m_app;

    RunningApp &app() { return *m_app; }
    MyHomePageState &home() { return m_app->home(); }

    [[nodiscard]] bool startWithForecast(const MeteogramStandIn::Options &options = {})
    {
        // Waits for the chart, so that the first page load is already counted when a test takes
        // its starting number.
        return app().start(options) && app().waitForStatus(ForecastView::Status::Chart);
    }

    // Opens the menu with its button, as the user does.
    [[nodiscard]] bool openMenu()
    {
        app().click(app().item(QStringLiteral("menuButton")));
        // The menu is not open as soon as the click returns; the result is false if it fails to
        // open in qWaitFor()'s time.
        return QTest::qWaitFor([this] { return app().isOpen(QStringLiteral("mainMenu")); });
    }

    // Goes through menuRow0, menuRow1 and so on until the text fits. The label must match to the
    // letter, with its leading space. The first missing number ends the program with the label, so
    // callers never get null.
    QQuickItem *menuRow(const QString &label)
    {
        for (int i = 0;; ++i) {
            auto *row = app().findItem(QStringLiteral("menuRow%1").arg(i));
            if (!row)
                qFatal("no menu row %s", qPrintable(label));
            if (row->property("text").toString() == label)
                return row;
        }
    }

    QStringList menuLabels()
    {
        QStringList labels;
        // The length of the list is the number of the next row, so it ends at the first number
        // without a row. With the header band there, that is menuRow11, after 11 labels.
        while (auto *row = app().findItem(QStringLiteral("menuRow%1").arg(labels.size())))
            labels.append(row->property("text").toString());
        return labels;
    }

    QStringList cityItems()
    {
        QStringList items;
        // Counts up in the same way as menuLabels(); a dialog without places gives an empty list.
        while (auto *item = app().findItem(QStringLiteral("cityItem%1").arg(items.size())))
            items.append(item->property("text").toString());
        return items;
    }

    // Lets the start-up's update-info steps run up to the first frame after them, and that
    // frame's own work too.
    void passTheNextFrame()
    {
        // Both pieces of information have to be there before the frame is asked for, or the work
        // that waits for them could fall after it.
        QTRY_VERIFY(app().shell().updateNotice().updateInfo().has_value());
        QTRY_VERIFY(home().packageInfo().version != QLatin1String("Unknown"));
        QCoreApplication::processEvents();
        QSignalSpy frame(app().window(), &QQuickWindow::frameSwapped);
        // An idle window draws nothing, so a frame is asked for. The spy is connected before, to
        // be sure of catching it.
        app().window()->update();
        QVERIFY(frame.wait());
        QCoreApplication::processEvents();
    }

    // The city list's document from now on; an empty text gives none.
    void setCitiesDocument(const QByteArray &json)
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        // "[]" is valid JSON but an array and not an object, so the list ends up without a
        // document.
        file.write(json.isEmpty() ? QByteArray("[]") : json);
        file.close();
        // The temporary file is removed when this method returns, so it is there for load() only
        // during the call. It is closed first so that the text is on disk.
        app().shell().cities().load(file.fileName());
    }

private Q_SLOTS:
    void init() { m_app = std::make_unique<RunningApp>(); }
    void cleanup() { m_app.reset(); }

    void menuRows_data()
    {
        QTest::addColumn<bool>("advRemoved");
        QTest::addColumn<QStringList>("labels");
        const QStringList always {
            QStringLiteral(" Выбрать город"),
            QStringLiteral(" Показать легенду"),
            QStringLiteral(" Обновить прогноз"),
            QStringLiteral(" Скопировать прогноз таблицей"),
            QStringLiteral(" Справка по жестам"),
            QStringLiteral(" Прогноз погоды в RuStore"),
            QStringLiteral(" Прогноз погоды online"),
            QStringLiteral(" Загрузить прогноз погоды"),
            QStringLiteral(" Настройки"),
            QStringLiteral(" О программе"),
        };
        // Only with the header band does the menu begin with the row that removes it, which makes
        // eleven rows instead of ten.
        QTest::newRow("with the header band") << false << QStringList { QStringLiteral("Убрать рекламу") } + always;
        QTest::newRow("band removed") << true << always;
    }

    void menuRows()
    {
        QFETCH(bool, advRemoved);
        QFETCH(QStringList, labels);
        // Written before the start, because the application reads its preferences as it starts.
        if (advRemoved)
            app().writePreferences(R"({"prefs.adv":true})");
        QVERIFY(app().start());
        QTRY_COMPARE(app().shell().state().advRemoved(), advRemoved);
        QVERIFY(openMenu());

        QCOMPARE(menuLabels(), labels);
        QCOMPARE(app().popup(QStringLiteral("mainMenu"))->property("title").toString(), QStringLiteral("Калининград"));
        for (int i = 0; i < labels.size(); ++i) {
            QQuickItem *row = menuRow(labels.at(i));
            QCOMPARE(QSizeF(row->width(), row->height()), QSizeF(250, 30));
            // The row that removes the band is the only red one, and it exists only at the top of
            // the longer menu.
            const bool red = i == 0 && !advRemoved;
            QCOMPARE(row->property("textColor").value<QColor>(), QColor(red ? "#c62828" : "#1565c0"));
            const auto *label = row->property("contentItem").value<QQuickItem *>();
            QCOMPARE(label->property("font").value<QFont>().weight(), QFont::Bold);
        }
        // The keyboard starts on the first row.
        QTRY_VERIFY(menuRow(labels.first())->hasActiveFocus());
    }

    void closingTheMenuChangesNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("ОК") << QStringLiteral("ok");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("press outside") << QStringLiteral("outside");
    }

    void closingTheMenuChangesNothing()
    {
        QFETCH(QString, way);
        QVERIFY(startWithForecast());
        // Counts taken before the menu opens, so that opening and closing it together must add
        // nothing.
        const int builds = home().buildCount();
        const auto loads = app().pageRequests().size();
        QVERIFY(openMenu());
        QObject *menu = app().popup(QStringLiteral("mainMenu"));
        // The popup is a QML type with no C++ signal to point to, so the spy takes the signal by
        // its name. This works only after openMenu(), which makes the popup.
        QSignalSpy rejected(menu, SIGNAL(rejected()));

        if (way == QLatin1String("ok")) {
            QQuickItem *ok = app().item(QStringLiteral("menuOk"));
            QCOMPARE(ok->property("text").toString(), QStringLiteral("ОК"));
            app().click(ok);
        } else if (way == QLatin1String("esc")) {
            QTest::keyClick(app().window(), Qt::Key_Escape);
        } else {
            // A point in the window's corner, which the menu does not cover.
            app().click(QPointF(5, 5));
        }
        QTRY_COMPARE(app().openPopups(), QStringList());
        // All three ways end in one rejected, so nothing that listens for a choice is set off.
        QCOMPARE(rejected.size(), 1);
        QCOMPARE(home().buildCount(), builds);
        QCOMPARE(app().pageRequests().size(), loads);
        // An empty result means that nothing was ever saved: not even the defaults are written for
        // a menu that was only looked at.
        QCOMPARE(app().readPreferences(), QByteArray());
        QCOMPARE(app().launcher().launched, QList<QUrl>());
    }

    void removingTheBandFromTheMenu()
    {
        QVERIFY(startWithForecast());
        // Only the one load caused by the removal may be added to this number.
        const auto loads = app().pageRequests().size();
        QVERIFY(openMenu());
        QSignalSpy accepted(app().popup(QStringLiteral("mainMenu")), SIGNAL(accepted()));
        app().click(menuRow(QStringLiteral("Убрать рекламу")));

        // Checked without waiting: the choice, the closing and the new state all happen within the
        // click. Saving and loading come later and are waited for.
        QCOMPARE(accepted.size(), 1);
        QVERIFY(!app().isOpen(QStringLiteral("mainMenu")));
        QVERIFY(app().shell().state().advRemoved());
        // A save writes every preference, those left at their defaults too, with row and column as
        // strings. Only prefs.adv differs from the defaults here.
        QTRY_COMPARE(app().readPreferences(),
            QByteArray(
                R"({"prefs.city":"Калининград","prefs.row":"339","prefs.col":"241","prefs.adv":true,"prefs.closeToTray":false,"prefs.newRunNotices":false,"prefs.rainNotices":false})"));
        QTRY_COMPARE(app().pageRequests().size(), loads + 1);
        QTRY_VERIFY(!app().item(QStringLiteral("removeButton"))->isVisible());

        // The next opening has no such row.
        QTRY_COMPARE(app().openPopups(), QStringList());
        QVERIFY(openMenu());
        // Eleven rows less the one that was used. The popup is the same as before, so its rows
        // have to follow the state.
        QCOMPARE(menuLabels().size(), 10);
        QCOMPARE(menuLabels().first(), QStringLiteral(" Выбрать город"));
    }

    // Start-up makes no popup: each is made on its first opening, and kept from then on.
    void popupsAreMadeOnTheirFirstOpening()
    {
        QVERIFY(startWithForecast());
        QTRY_COMPARE(app().shownStatus(), ForecastView::Status::Chart);
        QCOMPARE(app().madePopups(), QStringList());

        QVERIFY(openMenu());
        QCOMPARE(app().madePopups(), QStringList { QStringLiteral("mainMenu") });
        // The guarded pointer turns null if the menu is destroyed. A new menu at the same address
        // would therefore still fail the comparison below.
        const QPointer<QObject> menu = app().popup(QStringLiteral("mainMenu"));
        QTest::keyClick(app().window(), Qt::Key_Escape);
        QTRY_COMPARE(app().openPopups(), QStringList());
        QVERIFY(openMenu());
        QCOMPARE(app().popup(QStringLiteral("mainMenu")), menu.data());
    }

    void reloadFromTheMenu()
    {
        QVERIFY(startWithForecast());
        const auto loads = app().pageRequests().size();
        QVERIFY(openMenu());
        app().click(menuRow(QStringLiteral(" Обновить прогноз")));
        QVERIFY(!app().isOpen(QStringLiteral("mainMenu")));
        QTRY_COMPARE(app().pageRequests().size(), loads + 1);
        // A reload changes no preference, so nothing is saved.
        QCOMPARE(app().readPreferences(), QByteArray());
    }

    // A row closes the menu, and then its dialog opens (as the menu starts to hide, the dialog
    // shows not yet); Enter and Space choose the focused row as a click does.
    void rowsOpenTheirDialogs_data()
    {
        QTest::addColumn<QString>("label");
        // 0 stands for a mouse click; any other value is the key that is pressed on the focused
        // row.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("city list, click") << QStringLiteral(" Выбрать город") << 0 << QStringLiteral("cityDialog");
        QTest::newRow("city list, Enter")
            << QStringLiteral(" Выбрать город") << int(Qt::Key_Return) << QStringLiteral("cityDialog");
        QTest::newRow("legend, click") << QStringLiteral(" Показать легенду") << 0 << QStringLiteral("legendDialog");
        QTest::newRow("help, Space") << QStringLiteral(" Справка по жестам") << int(Qt::Key_Space)
                                     << QStringLiteral("helpDialog");
        QTest::newRow("settings, Enter") << QStringLiteral(" Настройки") << int(Qt::Key_Return)
                                         << QStringLiteral("settingsDialog");
        QTest::newRow("about, click") << QStringLiteral(" О программе") << 0 << QStringLiteral("aboutDialog");
    }

    void rowsOpenTheirDialogs()
    {
        QFETCH(QString, label);
        QFETCH(int, key);
        QFETCH(QString, dialog);
        QVERIFY(app().start());
        // Without the document the city list gives an error instead of a dialog, so the city rows
        // need it loaded.
        QTRY_VERIFY(app().shell().cities().citiesDocument().has_value());
        QVERIFY(openMenu());
        QList<QStringList> openAsTheMenuHides;
        // Notes which popups are open at the very moment the menu starts to hide. Looking after
        // the click would be too late to tell the order of closing and opening.
        SignalHook hook([&] { openAsTheMenuHides.append(app().openPopups()); });
        QObject::connect(app().popup(QStringLiteral("mainMenu")), SIGNAL(aboutToHide()), &hook, SLOT(run()));

        if (key == 0) {
            app().click(menuRow(label));
        } else {
            QTRY_VERIFY(menuRow(QStringLiteral("Убрать рекламу"))->hasActiveFocus());
            // Goes down until the wanted row has the focus, with no more steps than there are
            // rows, so a row that cannot be reached ends in the check below and not in an endless
            // loop. The help row is number 5 and takes five presses from the top.
            for (int row = 0; row < menuLabels().size() && !menuRow(label)->hasActiveFocus(); ++row)
                QTest::keyClick(app().window(), Qt::Key_Down);
            QVERIFY(menuRow(label)->hasActiveFocus());
            QTest::keyClick(app().window(), Qt::Key(key));
        }
        QTRY_VERIFY(app().isOpen(dialog));
        // One entry means that the menu hid once, and its only name that the dialog was not open
        // yet.
        QCOMPARE(openAsTheMenuHides, QList<QStringList> { QStringList { QStringLiteral("mainMenu") } });
        QTRY_COMPARE(app().openPopups(), QStringList { dialog });
        // Esc closes every dialog.
        QTest::keyClick(app().window(), Qt::Key_Escape);
        QTRY_COMPARE(app().openPopups(), QStringList());
    }

    // The desktop choices that are on, by name.
    QStringList choicesOn()
    {
        // The order is fixed here, and the tests compare whole lists, so a switch that also turned
        // another choice would show.
        const DesktopChoices &choices = *home().desktopChoices();
        QStringList on;
        if (choices.closeToTray())
            on.append(QStringLiteral("closeToTray"));
        if (choices.newRunNotices())
            on.append(QStringLiteral("newRunNotices"));
        if (choices.rainNotices())
            on.append(QStringLiteral("rainNotices"));
        return on;
    }

    // Each switch of the settings dialog, reached by the mouse or the keyboard, turns its choice
    // on and off, and each turn is saved.
    void settingsSwitches_data()
    {
        QTest::addColumn<QString>("choice");
        // The mouse rows leave this at 0, as a click needs no focus. The rain switch is the third,
        // two tabs from the first.
        QTest::addColumn<int>("tabs"); // from the first switch, which has the keyboard at the opening
        QTest::addColumn<int>("key"); // 0: a click
        QTest::newRow("close to the tray, click") << QStringLiteral("closeToTray") << 0 << 0;
        QTest::newRow("close to the tray, Space") << QStringLiteral("closeToTray") << 0 << int(Qt::Key_Space);
        QTest::newRow("new forecast, Enter") << QStringLiteral("newRunNotices") << 1 << int(Qt::Key_Return);
        QTest::newRow("rain, click") << QStringLiteral("rainNotices") << 0 << 0;
        QTest::newRow("rain, Space") << QStringLiteral("rainNotices") << 2 << int(Qt::Key_Space);
    }

    void settingsSwitches()
    {
        QFETCH(QString, choice);
        QFETCH(int, tabs);
        QFETCH(int, key);
        QVERIFY(app().start());
        app().openDialog(QStringLiteral("settingsDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("settingsDialog")));
        QCOMPARE(
            app().popup(QStringLiteral("settingsDialog"))->property("title").toString(), QStringLiteral("Настройки"));
        QTRY_VERIFY(app().item(QStringLiteral("closeToTraySwitch"))->hasActiveFocus());
        QQuickItem *control = app().item(choice + QStringLiteral("Switch"));
        // The key as it stands in the saved JSON, such as "prefs.rainNotices": with its quotes and
        // colon. With true or false added, it finds the value of this one choice.
        const QByteArray stored = "\"prefs." + choice.toLatin1() + "\":";
        // Used twice, to turn on and off. It sets tabs to 0 after the first time, because the
        // focus stays on the switch and further tabs would leave it.
        const auto turn = [&] {
            if (key == 0)
                return app().click(control);
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(app().window(), Qt::Key_Tab);
            QTRY_VERIFY(control->hasActiveFocus());
            QTest::keyClick(app().window(), Qt::Key(key));
            tabs = 0;
        };

        turn();
        // The choice itself changes within the turn; only the saving is waited for.
        QCOMPARE(choicesOn(), QStringList { choice });
        QVERIFY(control->property("checked").toBool());
        QTRY_VERIFY(app().readPreferences().contains(stored + "true"));
        turn();
        QCOMPARE(choicesOn(), QStringList());
        QVERIFY(!control->property("checked").toBool());
        QTRY_VERIFY(app().readPreferences().contains(stored + "false"));
        // Turning switches must not close the dialog. It stays until its button is pressed.
        QVERIFY(app().isOpen(QStringLiteral("settingsDialog")));
        app().click(app().item(QStringLiteral("settingsOk")));
        QTRY_COMPARE(app().openPopups(), QStringList());
    }

    // The switches show the stored choices, and a choice changed elsewhere while the dialog is open.
    void settingsShowTheChoices()
    {
        // Two choices on and one off, so that neither switches that are all on nor switches that
        // are all off would pass.
        app().writePreferences(R"({"prefs.closeToTray":true,"prefs.newRunNotices":false,"prefs.rainNotices":true})");
        QVERIFY(app().start());
        app().openDialog(QStringLiteral("settingsDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("settingsDialog")));
        const auto shown = [this] {
            QStringList on;
            for (const char *choice : { "closeToTray", "newRunNotices", "rainNotices" }) {
                if (app().item(QLatin1String(choice) + QStringLiteral("Switch"))->property("checked").toBool())
                    on.append(QLatin1String(choice));
            }
            return on;
        };
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(shown(), (QStringList { QStringLiteral("closeToTray"), QStringLiteral("rainNotices") }));
        // Changed behind the dialog's back, on the object that holds the choices; the switch has
        // to follow without being touched.
        home().desktopChoices()->setCloseToTray(false);
        QCOMPARE(shown(), QStringList { QStringLiteral("rainNotices") });
        QTest::keyClick(app().window(), Qt::Key_Escape);
        QTRY_COMPARE(app().openPopups(), QStringList());
    }

    void outsideLinks_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<bool>("accepted");
        // The addresses come from the built-in settings, the ones the application uses, so a
        // changed address needs no change here.
        const Settings settings = Settings::builtIn();
        QTest::newRow("store, accepted") << QStringLiteral(" Прогноз погоды в RuStore") << settings.storeUrl << true;
        QTest::newRow("store, refused") << QStringLiteral(" Прогноз погоды в RuStore") << settings.storeUrl << false;
        QTest::newRow("web version, refused") << QStringLiteral(" Прогноз погоды online") << settings.webUrl << false;
        QTest::newRow("download, refused")
            << QStringLiteral(" Загрузить прогноз погоды") << settings.downloadUrl << false;
    }

    void outsideLinks()
    {
        QFETCH(QString, label);
        QFETCH(QUrl, address);
        QFETCH(bool, accepted);
        QVERIFY(app().start());
        // Decides what the launcher reports for the next link; the address is recorded either way.
        app().launcher().answer = accepted;
        QVERIFY(openMenu());
        LogCapture log;
        app().click(menuRow(label));
        QTRY_COMPARE(app().launcher().launched, QList<QUrl> { address });
        // The link's result may be handled in a queued step, so pending events run before the log
        // is read.
        QCoreApplication::processEvents();
        // A refused link leaves exactly one line with its address; an accepted one leaves none.
        const QStringList expected { QStringLiteral("Unhandled error: Could not launch ") + address.toString() };
        QCOMPARE(log.linesStartingWith(QStringLiteral("Unhandled error:")), accepted ? QStringList() : expected);
        // The user sees nothing: the menu is gone and no dialog takes its place.
        QTRY_COMPARE(app().openPopups(), QStringList());
    }

    void choosingAPlace()
    {
        QVERIFY(startWithForecast());
        QTRY_VERIFY(app().shell().cities().citiesDocument().has_value());
        // Started before the dialog opens, as that is when the line for each entry is written.
        LogCapture log;
        app().openDialog(QStringLiteral("cityDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("cityDialog")));

        // Every place of the shipped document, sorted, each after one space; one diagnostic line
        // per entry, in the list's order.
        const QStringList items = cityItems();
        const QJsonArray cities = app().shell().cities().citiesDocument()->value(QLatin1String("cities")).toArray();
        QCOMPARE(items.size(), cities.size());
        const QStringList entries = log.linesStartingWith(QStringLiteral("City entry: "));
        QCOMPARE(entries.size(), cities.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString name = cities.at(i)[QLatin1String("name")].toString();
            QCOMPARE(items.at(i), QLatin1Char(' ') + name);
            QVERIFY(entries.at(i).contains(QStringLiteral("\"name\":\"") + name + QLatin1Char('"')));
            // Equal names may follow each other; only a place before its predecessor fails. Both
            // texts have the same leading space, so it does not affect the order.
            if (i > 0)
                QVERIFY(CityList::compareNames(items.at(i - 1), items.at(i)) <= 0);
        }
        // The row's number is its place in the sorted list. It is looked up by its text with the
        // space, so the test does not depend on how many places come before.
        QQuickItem *gusev = app().item(QStringLiteral("cityItem%1").arg(items.indexOf(QStringLiteral(" Гусев"))));
        QCOMPARE(gusev->height(), 30.0);
        QCOMPARE(app().item(QStringLiteral("cityOk"))->property("text").toString(), QStringLiteral("OK"));

        const auto loads = app().pageRequests().size();
        app().click(gusev);
        // The dialog closes and the place changes within the click; the heading, the saving and
        // the loading follow later.
        QVERIFY(!app().isOpen(QStringLiteral("cityDialog")));
        QCOMPARE(app().shell().state().cityName(), QStringLiteral("Гусев"));
        QTRY_COMPARE(app().item(QStringLiteral("heading"))->property("text").toString(),
            QStringLiteral("Прогноз на 48 часов для г. Гусев"));
        // The choice saves the new name and grid point: the column goes from 241 to 267, while the
        // row stays 339. The other preferences are written with their defaults.
        QTRY_COMPARE(app().readPreferences(),
            QByteArray(
                R"({"prefs.city":"Гусев","prefs.row":"339","prefs.col":"267","prefs.adv":false,"prefs.closeToTray":false,"prefs.newRunNotices":false,"prefs.rainNotices":false})"));
        QTRY_COMPARE(app().pageRequests().size(), loads + 1);
        // The page is asked for with the grid point of the new place, so the state was changed
        // before the load began.
        QVERIFY(app().pageRequests().last().contains("row=339&col=267"));

        // The same place again: saved again, loaded again.
        QTRY_COMPARE(app().openPopups(), QStringList());
        // Cleared so that the save line found below can only be from the second choice.
        log.clear();
        app().openDialog(QStringLiteral("cityDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("cityDialog")));
        app().click(app().item(QStringLiteral("cityItem%1").arg(items.indexOf(QStringLiteral(" Гусев")))));
        // One load for each choice, though the second changes nothing.
        QTRY_COMPARE(app().pageRequests().size(), loads + 2);
        QTRY_VERIFY(log.contains(QStringLiteral("_savePreferences(): Гусев, 339, 267")));
    }

    void choosingWithTheKeyboard()
    {
        QVERIFY(startWithForecast());
        QTRY_VERIFY(app().shell().cities().citiesDocument().has_value());
        app().openDialog(QStringLiteral("cityDialog"));
        // The search field takes the keys first; Down leaves it for the list.
        QTRY_VERIFY(app().item(QStringLiteral("placeSearch"))->hasActiveFocus());
        // Two presses in all: the first goes from the field to the first place, the second to the
        // next, and Return chooses it. The focus is waited for each time, since a key goes to
        // whatever has the focus.
        QTest::keyClick(app().window(), Qt::Key_Down);
        QTRY_VERIFY(app().item(QStringLiteral("cityItem0"))->hasActiveFocus());
        QTest::keyClick(app().window(), Qt::Key_Down);
        QTRY_VERIFY(app().item(QStringLiteral("cityItem1"))->hasActiveFocus());
        QTest::keyClick(app().window(), Qt::Key_Return);
        QTRY_COMPARE(app().shell().state().cityName(), QStringLiteral("Балтийск"));
        QTRY_COMPARE(app().openPopups(), QStringList());
    }

    void noCityList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // An empty text makes setCitiesDocument() write an array, which leaves the list without a
        // document.
        QTest::newRow("no document") << QByteArray() << "the cities document is not available";
        QTest::newRow("no cities") << QByteArray(R"({"places":[]})") << "the cities document has no \"cities\" array";
        QTest::newRow("cities not an array")
            << QByteArray(R"({"cities":"Гусев"})") << "the cities document has no \"cities\" array";
        // One bad name is enough: the good entry before it is not shown alone, and the error
        // quotes the bad one.
        QTest::newRow("a name not a string") << QByteArray(R"({"cities":[{"name":"Гусев"},{"name":1}]})")
                                             << "a city's name is not a string: {\"name\":1}";
    }

    void noCityList()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QVERIFY(startWithForecast());
        // The shipped list has to be in first, or the load made at the start could still replace
        // the one given here.
        QTRY_VERIFY(app().shell().cities().citiesDocument().has_value());
        setCitiesDocument(json);
        const int builds = home().buildCount();
        LogCapture log;
        QVERIFY(openMenu());
        app().click(menuRow(QStringLiteral(" Выбрать город")));
        // The error is logged within the click, with no waiting, and only once.
        QCOMPARE(log.linesStartingWith(QStringLiteral("Unhandled error:")),
            QStringList { QStringLiteral("Unhandled error: ") + error });
        QTRY_COMPARE(app().openPopups(), QStringList());
        QCOMPARE(home().buildCount(), builds);
        // The place and the preferences stay as they were, so a missing list costs the user no
        // more than the menu closing.
        QCOMPARE(app().shell().state().cityName(), QStringLiteral("Калининград"));
        QCOMPARE(app().readPreferences(), QByteArray());
    }

    void anEntryThatCannotBeChosen()
    {
        QVERIFY(startWithForecast());
        QTRY_VERIFY(app().shell().cities().citiesDocument().has_value());
        // Here row is a number while col is a string. The name is good, so the entry is listed,
        // and the error comes only when it is chosen.
        setCitiesDocument(R"({"cities":[{"name":"Гусев","row":342,"col":"271"}]})");
        const int builds = home().buildCount();
        app().openDialog(QStringLiteral("cityDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("cityDialog")));
        LogCapture log;
        app().click(app().item(QStringLiteral("cityItem0")));
        QCOMPARE(log.linesStartingWith(QStringLiteral("Unhandled error:")).size(), 1);
        QCoreApplication::processEvents();
        // A failed choice must leave nothing half done: no rebuild, no new name and nothing saved.
        QCOMPARE(home().buildCount(), builds);
        QCOMPARE(app().shell().state().cityName(), QStringLiteral("Калининград"));
        QCOMPARE(app().readPreferences(), QByteArray());
    }

    void anEmptyCityList()
    {
        QVERIFY(startWithForecast());
        QTRY_VERIFY(app().shell().cities().citiesDocument().has_value());
        // An empty array is a valid list, unlike a missing one: the dialog opens without rows and
        // its button still closes it.
        setCitiesDocument(R"({"cities":[]})");
        app().openDialog(QStringLiteral("cityDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("cityDialog")));
        QCOMPARE(cityItems(), QStringList());
        app().click(app().item(QStringLiteral("cityOk")));
        QTRY_COMPARE(app().openPopups(), QStringList());
    }

    void legend()
    {
        QVERIFY(startWithForecast());
        app().openDialog(QStringLiteral("legendDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("legendDialog")));
        auto *view = qobject_cast<ZoomPanView *>(app().item(QStringLiteral("legendView")));
        // The picture's place in the window's coordinates, in which the clicks are given. Points 3
        // pixels outside it fall within the margin.
        const QRectF picture = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));

        // The 5-pixel margin is the dialog's, not the picture's: a tap there does nothing.
        app().click(QPointF(picture.left() - 3, picture.center().y()));
        app().click(QPointF(picture.center().x(), picture.bottom() + 3));
        QVERIFY(app().isOpen(QStringLiteral("legendDialog")));

        // The wheel zooms up to twice the size and never below the whole picture.
        const auto wheel = [&](int notches) {
            // One event for each notch: 120 is a full notch of a usual wheel, and its sign gives
            // the direction.
            for (int i = 0; i < qAbs(notches); ++i) {
                QWheelEvent event(picture.center(), picture.center(), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                // Sent directly and handled before the call returns, so the zoom can be read at
                // once.
                QCoreApplication::sendEvent(app().window(), &event);
            }
        };
        // Zooming out from the whole picture has no effect, and the 20 notches that follow are
        // more than the limit of 2 lets through.
        wheel(-3);
        QCOMPARE(view->zoom(), 1.0);
        wheel(20);
        QCOMPARE(view->zoom(), 2.0);
        QVERIFY(app().isOpen(QStringLiteral("legendDialog")));

        // A tap on the picture closes the dialog, also while it is zoomed in.
        app().click(picture.center());
        QTRY_COMPARE(app().openPopups(), QStringList());

        // The next opening starts again with the whole picture.
        app().openDialog(QStringLiteral("legendDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("legendDialog")));
        // The dialog is kept between openings, so the same view is read; its zoom has to be set
        // back from 2.
        QCOMPARE(view->zoom(), 1.0);
    }

    void aboutShowsTheInstalledVersion()
    {
        // launch() and not start(), so that the dialog can be opened while the version is still
        // unknown.
        QVERIFY(app().launch());
        // Before the package information has arrived.
        app().openDialog(QStringLiteral("aboutDialog"));
        QObject *about = app().popup(QStringLiteral("aboutDialog"));
        // Read before anything is waited for: waiting runs the event loop, in which the version
        // could arrive.
        QVERIFY(about->property("text").toString().split(QLatin1Char('\n')).contains(QStringLiteral("Версия Unknown")));
        QTRY_VERIFY(app().isOpen(QStringLiteral("aboutDialog")));
        QTest::keyClick(app().window(), Qt::Key_Escape);
        QTRY_COMPARE(app().openPopups(), QStringList());

        QTRY_COMPARE(home().packageInfo().version, QStringLiteral(METEOGRAM_VERSION));
        app().openDialog(QStringLiteral("aboutDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("aboutDialog")));
        const QString shown = app().item(QStringLiteral("aboutText"))->property("text").toString();
        // METEOGRAM_VERSION has to be a string literal, as it is joined to the text before it by
        // the compiler. Comparing whole lines keeps a longer version number from passing.
        QVERIFY(shown.split(QLatin1Char('\n')).contains(QStringLiteral("Версия " METEOGRAM_VERSION)));
        QCOMPARE(app().item(QStringLiteral("aboutOk"))->property("text").toString(), QStringLiteral("OK"));
    }

    // In a low window the about box keeps inside it, opens at its top and scrolls: Tab brings
    // its "OK" into view.
    void aboutInALowWindow()
    {
        QVERIFY(app().start());
        app().window()->resize(500, 400);
        // The application learns its new size from an event, and the dialog is to be opened only
        // when the low height is known.
        QTRY_COMPARE(home().sceenSize(), QSizeF(500, 400));
        app().openDialog(QStringLiteral("aboutDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("aboutDialog")));
        QVERIFY(app().popup(QStringLiteral("aboutDialog"))->property("height").toReal() <= 400);
        const QQuickItem *column = app().item(QStringLiteral("aboutContent"));
        // The content is taller than the space it has; otherwise there would be nothing to scroll
        // and the rest would prove little.
        QVERIFY(column->property("contentHeight").toReal() > column->height());
        QCOMPARE(column->property("contentY").toReal(), 0.0);

        QQuickItem *ok = app().item(QStringLiteral("aboutOk"));
        QTest::keyClick(app().window(), Qt::Key_Tab);
        QTRY_VERIFY(ok->hasActiveFocus());
        const QRectF shown = column->mapRectToScene(QRectF(0, 0, column->width(), column->height()));
        // The button's place is worked out again at each try, because it moves as the content
        // scrolls; the visible area stays where it is.
        QTRY_VERIFY(shown.contains(ok->mapRectToScene(QRectF(0, 0, ok->width(), ok->height()))));
        QTest::keyClick(app().window(), Qt::Key_Space);
        QTRY_COMPARE(app().openPopups(), QStringList());
    }

    void ctrlQQuits()
    {
        QVERIFY(app().start());
        QQmlApplicationEngine &engine = app().shell().engine();
        // Only the request is of interest here; the test goes on running.
        QObject::disconnect(&engine, &QQmlEngine::quit, nullptr, nullptr);
        // Connected after the disconnect, which cuts every receiver of the signal and would cut
        // this spy as well.
        QSignalSpy quit(&engine, &QQmlEngine::quit);
        QTest::keyClick(app().window(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quit.size(), 1);
    }

    void gestureHelp()
    {
        QVERIFY(app().start());
        app().openDialog(QStringLiteral("helpDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("helpDialog")));
        QQuickItem *ok = app().item(QStringLiteral("helpOk"));
        QCOMPARE(ok->property("text").toString(), QStringLiteral("OK"));
        app().click(ok);
        QTRY_COMPARE(app().openPopups(), QStringList());
    }

    void updateNotice_data()
    {
        // Added to the build number of the application under test, so "one newer" stays newer
        // whatever that number is.
        QTest::addColumn<int>("buildOffset");
        QTest::addColumn<bool>("shown");
        QTest::newRow("same build") << 0 << false;
        QTest::newRow("one newer") << 1 << true;
    }

    void updateNotice()
    {
        QFETCH(int, buildOffset);
        QFETCH(bool, shown);
        const int published = QStringLiteral(METEOGRAM_BUILD_NUMBER).toInt() + buildOffset;
        MeteogramStandIn::Options options;
        // The build number is sent as a string, not as a JSON number.
        options.updateInfo = "{\"build\":\"" + QByteArray::number(published) + "\"}";
        LogCapture log;
        QVERIFY(startWithForecast(options));
        // The notice is shown only after a frame that follows the update information, so without
        // this the "same build" row would pass too early.
        passTheNextFrame();
        MessageBarState *bar = home().messageBar();
        QQuickItem *layer = app().item(QStringLiteral("floatingLayer"));
        QCOMPARE(bar->isShown(), shown);
        QVERIFY(!log.contains(QStringLiteral("WARNING: Information about updates")));
        if (!shown) {
            // The buttons' resting place, 16 pixels above the bottom edge of their layer's normal
            // position; with no bar it does not move.
            QCOMPARE(layer->y(), -16.0);
            return;
        }
        QCOMPARE(bar->text(), QStringLiteral("🔥   Вышла новая версия приложения!"));
        QCOMPARE(bar->durationMs(), 4000);
        QQuickItem *barItem = app().item(QStringLiteral("messageBar"));
        QVERIFY(barItem->height() > 0);
        // The bar pushes the floating buttons up by its own height. This is waited for, as the
        // layer does not have to be there at once.
        QTRY_COMPARE(layer->y(), -16.0 - barItem->height());

        // Time runs out (without waiting the 4 s): bar and buttons go back.
        auto *timer = bar->findChild<QTimer *>();
        QVERIFY(timer && timer->isActive() && timer->interval() == 4000);
        // Starting a running timer again replaces its interval, so the usual end of the notice
        // comes at the next turn of the event loop.
        timer->start(0);
        QTRY_VERIFY(!barItem->isVisible());
        QCOMPARE(layer->y(), -16.0);
    }

    // A second message waits for the first one's time to run out, however often it is asked for:
    // a failure's reason does not wipe out the update notice, nor the other way round.
    void messagesWaitTheirTurn()
    {
        MessageBarState bar;
        QQuickItem item;
        // The state works with an item of its own here, so no window or application is needed.
        bar.attach(&item);
        auto *timer = bar.findChild<QTimer *>();
        QVERIFY(bar.show(QStringLiteral("first")));
        QVERIFY(bar.show(QStringLiteral("second")));
        // Asked for twice but waiting once: when "second" has had its time, the bar goes and does
        // not show it again.
        QVERIFY(bar.show(QStringLiteral("second")));
        QCOMPARE(bar.text(), QStringLiteral("first"));
        // A text that is already on show is not put in the queue, or it would come back after
        // "second".
        QVERIFY(bar.show(QStringLiteral("first"))); // asked again: shown for its whole time again
        QVERIFY(timer->isActive());

        // Time runs out (without waiting the 4 s): the waiting text shows, then the bar goes.
        timer->start(0);
        QTRY_COMPARE(bar.text(), QStringLiteral("second"));
        QVERIFY(bar.isShown());
        // The timer has been started anew for the second text, so it is cut short again.
        timer->start(0);
        QTRY_VERIFY(!bar.isShown());
    }

    // A text held while something runs (a place's lookup) stays past its time, lets the texts
    // asked for meanwhile have their turns, and goes at once when it is withdrawn.
    void aHeldTextStaysUntilWithdrawn()
    {
        MessageBarState bar;
        QQuickItem item;
        bar.attach(&item);
        auto *timer = bar.findChild<QTimer *>();
        // Time runs out without waiting the 4 s.
        const auto timeRunsOut = [timer] {
            QSignalSpy timeout(timer, &QTimer::timeout);
            timer->start(0);
            return timeout.wait();
        };
        const QString looking = QStringLiteral("looking");

        QVERIFY(bar.hold(looking));
        // An ordinary text would be gone now; the held one stays, with its timer still running so
        // that others can get a turn.
        QVERIFY(timeRunsOut());
        QCOMPARE(bar.text(), looking);
        QVERIFY(bar.isShown());
        QVERIFY(bar.show(QStringLiteral("failed")));
        // A text asked for later does not push the held one aside at once; it waits for the end of
        // the current turn.
        QCOMPARE(bar.text(), looking);
        QVERIFY(timeRunsOut());
        QCOMPARE(bar.text(), QStringLiteral("failed"));
        QVERIFY(timeRunsOut());
        // After "failed" has had its turn the held text comes back by itself, since nobody has
        // withdrawn it.
        QCOMPARE(bar.text(), looking);
        bar.withdraw(QStringLiteral("failed")); // not held: nothing
        QCOMPARE(bar.text(), looking);
        bar.withdraw(looking);
        QVERIFY(!bar.isShown());
        QCOMPARE(bar.text(), QString());

        // Withdrawn while it waits: it never shows.
        QVERIFY(bar.show(QStringLiteral("first")));
        QVERIFY(bar.hold(looking));
        // A held text that is only waiting is taken out of the queue, and the text on show keeps
        // its turn.
        bar.withdraw(looking);
        QCOMPARE(bar.text(), QStringLiteral("first"));
        QVERIFY(timeRunsOut());
        QVERIFY(!bar.isShown());

        // One held text at a time: the next one takes the place of the one before.
        QVERIFY(bar.hold(QStringLiteral("a")));
        QVERIFY(bar.hold(QStringLiteral("b")));
        // The second hold shows at once and does not wait, because it replaces the first instead
        // of queueing behind it.
        QCOMPARE(bar.text(), QStringLiteral("b"));
        // "a" is no longer held, so withdrawing it late must not take down "b".
        bar.withdraw(QStringLiteral("a"));
        QVERIFY(bar.isShown());
        bar.withdraw(QStringLiteral("b"));
        QVERIFY(!bar.isShown());
    }

    void aReplacedPictureAddress()
    {
        // A template on the test's server: the names between percent signs are filled in for each
        // request, and the path /alt/ tells its requests from those made with the usual address.
        const QString replaced
            = app().server().baseUrl() + QStringLiteral("/alt/pict.php?row=%row%&col=%col%&d=%dummy%");
        MeteogramStandIn::Options options;
        options.updateInfo = "{\"update_url\":\"true\",\"url\":\"" + replaced.toUtf8() + "\"}";
        LogCapture log;
        QVERIFY(app().start(options));
        // The line shows that the new template has been taken over. A reload before it would still
        // use the old one.
        QTRY_VERIFY(log.contains(QStringLiteral("-> New URL: ") + replaced));
        // The next load makes its picture address from the new template.
        home().reload();
        // The match stops at "d=", since the value after it is not fixed; row 339 and column 241
        // are the default place. The list is fetched again at each try, as the request comes only
        // after the reload has begun.
        const auto requested = [this] {
            const QList<StandInRequest> requests = app().server().requests();
            return std::any_of(requests.cbegin(), requests.cend(), [](const StandInRequest &request) {
                return request.target.startsWith("/alt/pict.php?row=339&col=241&d=");
            });
        };
        QTRY_VERIFY(requested());
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
