// The window in the desktop's dark or light theme, with a stand-in portal on a bus of the
// test's own: the theme at start, its changes while the window shows, and the contrast of the
// texts in the dark theme.
#include "desktopportal.h"
#include "logcapture.h"
#include "messagebarstate.h"
#include "myhomepagestate.h"
#include "privatesessionbus.h"
#include "runningapp.h"

#include <QColor>
#include <QTest>

#include <cmath>

namespace {

// Material's page colours of the two themes.
const QColor lightPage("#fafafa");
const QColor darkPage("#303030");

// A colour with its alpha laid over an opaque one.
QColor over(const QColor &top, const QColor &ground)
{
    // The usual "over" mix, giving an opaque colour. White at 70% over #303030 has 0.7 + 0.188 *
    // 0.3, about 0.756, in each channel.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)),
        float(top.greenF() * a + ground.greenF() * (1 - a)), float(top.blueF() * a + ground.blueF() * (1 - a)));
}

// The relative luminance of WCAG 2.
double luminance(const QColor &color)
{
    // Each channel is made linear before it is weighted: a straight line for the darkest values, a
    // power curve above. For #303030 a channel is 0.188 and becomes about 0.0296; as the weights
    // add up to 1, that is also the luminance of this grey.
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The ratio runs from 1 for equal colours to 21 for black and white, whichever of the two is
// lighter. A translucent text is first laid over its ground, as it is seen. The ground must be
// opaque, because luminance() does not look at alpha. White on #303030 gives 1.05 / 0.0796, about
// 13.2.
double contrast(const QColor &text, const QColor &ground)
{
    const double a = luminance(over(text, ground));
    const double b = luminance(ground);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

// Every test sets the portal's answer first and starts the application after it, since the theme
// at start depends on what the portal says. Colours are then read from the live items through
// colorOf(), and compared with the page colours or with each other by contrast().
class TestDarkTheme : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DesktopPortal> m_portal;
    std::unique_ptr<RunningApp> m_app;

    // Valid between init() and cleanup() only; outside them the pointer is null.
    RunningApp &app() { return *m_app; }

    // A colour reached from an object through properties, "#n" standing for its n-th child item.
    static QColor colorAt(QObject *object, const QString &path)
    {
        // Every step but the last leads to another object, and the last one names the colour.
        // "background.#1.color" goes to the object in the background property, then to its second
        // child item, then reads that item's color.
        const QStringList steps = path.split(QLatin1Char('.'));
        for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
            const QString &step = steps.at(i);
            // Child numbers count from 0. The cast to QObject gives both branches of the
            // conditional the same type.
            object = step.startsWith(QLatin1Char('#'))
                ? static_cast<QObject *>(qobject_cast<QQuickItem *>(object)->childItems().at(step.mid(1).toInt()))
                : object->property(step.toLatin1().constData()).value<QObject *>();
            // A wrong path ends the program with the step and the whole path in the message, as
            // going on would use a null object.
            if (!object)
                qFatal("no %s in %s", qPrintable(step), qPrintable(path));
        }
        return object->property(steps.last().toLatin1().constData()).value<QColor>();
    }

    // "window" for the page, a popup's name for its background, or an item's name and a path.
    QColor colorOf(const QString &where)
    {
        if (where == QLatin1String("window"))
            return app().window()->color();
        // The name ends at the first dot and the rest is the path: "menuOk.contentItem.color"
        // gives "menuOk" and "contentItem.color". A bare "mainMenu" has an empty path, which
        // becomes background.color.
        const QString name = where.section(QLatin1Char('.'), 0, 0);
        const QString path = where.section(QLatin1Char('.'), 1);
        // Items are looked for first, and a name that belongs to none is taken for a popup's. A
        // popup has to have been opened before its colour is asked for.
        QObject *object = app().findItem(name);
        return colorAt(object ? object : app().popup(name), path.isEmpty() ? QStringLiteral("background.color") : path);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(!PrivateSessionBus::address().isEmpty()); }

    void init()
    {
        // The portal takes its place on the bus before the application exists. RunningApp is only
        // made here; the tests start it themselves, after they have chosen the answer.
        m_portal = std::make_unique<DesktopPortal>(PrivateSessionBus::address());
        QVERIFY(m_portal->registered());
        m_app = std::make_unique<RunningApp>();
    }

    void cleanup()
    {
        // The application goes first, so it never runs on without the portal it was started with.
        m_app.reset();
        m_portal.reset();
    }

    void themeAtStart_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << QVariant(1u) << true;
        QTest::newRow("light") << QVariant(2u) << false;
        QTest::newRow("no preference") << QVariant(0u) << false;
        QTest::newRow("a value of no meaning") << QVariant(7u) << false;
    }

    void themeAtStart()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, dark);
        m_portal->answer(value);
        LogCapture log;
        QVERIFY(app().start());
        // An understood or unknown answer and a warning begin differently, so the two counts are
        // added. Without this wait the light rows would pass before the portal had answered at
        // all.
        QTRY_COMPARE(log.linesStartingWith(QStringLiteral("-> The desktop's colour scheme")).size()
                + log.linesStartingWith(QStringLiteral("-> WARNING: the desktop's colour scheme")).size(),
            1);
        // Lets work queued by the answer run before the colour is read.
        QCoreApplication::processEvents();
        QCOMPARE(app().window()->color(), dark ? darkPage : lightPage);
        // 4.5 is the least contrast WCAG asks of normal text at level AA. It is checked here in
        // both themes.
        QVERIFY(contrast(colorOf(QStringLiteral("heading.color")), app().window()->color()) >= 4.5);
    }

    // A portal that does not answer holds nothing back: the window shows, light.
    void noAnswer()
    {
        m_portal->answer(DesktopPortal::Answer::Never);
        QVERIFY(app().start());
        // The question has gone out, so the light page is seen while the call is still open.
        QTRY_COMPARE(m_portal->reads().size(), 1);
        QCOMPARE(app().window()->color(), lightPage);
    }

    void noPortal()
    {
        // Taken away before the start, so the application's first question already finds no
        // service.
        m_portal.reset();
        LogCapture log;
        QVERIFY(app().start());
        // The page is light before any answer as well; waiting for the line makes the check about
        // the failed call.
        QTRY_VERIFY(log.contains(QStringLiteral("-> The desktop's colour scheme is unknown (")));
        QCOMPARE(app().window()->color(), lightPage);
    }

    // The user switches the desktop's scheme while the window shows, with a dialog open.
    void followsTheDesktop()
    {
        m_portal->answer(QVariant(1u));
        QVERIFY(app().start());
        QTRY_COMPARE(app().window()->color(), darkPage);
        app().openDialog(QStringLiteral("settingsDialog"));
        QTRY_VERIFY(app().isOpen(QStringLiteral("settingsDialog")));
        // Kept to compare with after the round trip: the dialog must come back to exactly this
        // colour, not just to some dark one.
        const QColor darkDialog = colorOf(QStringLiteral("settingsDialog"));

        m_portal->change(QVariant(2u));
        QTRY_COMPARE(app().window()->color(), lightPage);
        // In the light theme the dialog is white while the page is #fafafa, so the dialog's own
        // background has to follow the change as well.
        QCOMPARE(colorOf(QStringLiteral("settingsDialog")), QColor(Qt::white));
        m_portal->change(QVariant(1u));
        QTRY_COMPARE(app().window()->color(), darkPage);
        QCOMPARE(colorOf(QStringLiteral("settingsDialog")), darkDialog);
        // The comparison above would also hold for a dialog that was never dark, so its lightness
        // is checked by itself.
        QVERIFY(darkDialog.lightnessF() < 0.3);
    }

    // The main texts against what they are drawn on, in the dark theme.
    void contrastInTheDarkTheme_data()
    {
        // The text and ground columns are read by colorOf(), so they follow its rules: "window", a
        // popup's bare name, or a name and a path.
        QTest::addColumn<QString>("dialog"); // opened first; empty: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ground");
        QTest::newRow("heading") << QString() << QStringLiteral("heading.color") << QStringLiteral("window");
        QTest::newRow("run line") << QString() << QStringLiteral("runLine.color") << QStringLiteral("window");
        QTest::newRow("message bar") << QString() << QStringLiteral("messageBar.#0.color")
                                     << QStringLiteral("messageBar.color");
        QTest::newRow("menu button") << QString() << QStringLiteral("menuButton.iconColor")
                                     << QStringLiteral("menuButton.color");
        QTest::newRow("menu title") << QStringLiteral("mainMenu") << QStringLiteral("mainMenu.header.color")
                                    << QStringLiteral("mainMenu");
        QTest::newRow("menu row in red") << QStringLiteral("mainMenu") << QStringLiteral("menuRow0.textColor")
                                         << QStringLiteral("mainMenu");
        QTest::newRow("menu row in blue")
            << QStringLiteral("mainMenu") << QStringLiteral("menuRow1.textColor") << QStringLiteral("mainMenu");
        // The label stands on the second child item of the button's background, not on the menu's
        // own background.
        QTest::newRow("menu's button") << QStringLiteral("mainMenu") << QStringLiteral("menuOk.contentItem.color")
                                       << QStringLiteral("menuOk.background.#1.color");
        QTest::newRow("a town") << QStringLiteral("cityDialog") << QStringLiteral("cityItem0.textColor")
                                << QStringLiteral("cityDialog");
        QTest::newRow("a switch") << QStringLiteral("settingsDialog")
                                  << QStringLiteral("closeToTraySwitch.contentItem.color")
                                  << QStringLiteral("settingsDialog");
        QTest::newRow("settings title") << QStringLiteral("settingsDialog")
                                        << QStringLiteral("settingsDialog.header.color")
                                        << QStringLiteral("settingsDialog");
        QTest::newRow("about text") << QStringLiteral("aboutDialog") << QStringLiteral("aboutText.color")
                                    << QStringLiteral("aboutDialog");
    }

    void contrastInTheDarkTheme()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, text);
        QFETCH(QString, ground);
        // The answer has to be set before the start, as the portal is asked while the application
        // starts.
        m_portal->answer(QVariant(1u));
        QVERIFY(app().start());
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        QTRY_COMPARE(app().window()->color(), darkPage);
        // The city dialog builds its rows from this document, so cityItem0 exists only if it has
        // been loaded.
        QTRY_VERIFY(app().shell().cities().citiesDocument().has_value());
        // The message bar row needs a text on show; the other rows are measured with the bar up as
        // well.
        app().home().messageBar()->show(QStringLiteral("Сообщение"));
        if (!dialog.isEmpty()) {
            app().openDialog(dialog);
            QTRY_VERIFY(app().isOpen(dialog));
        }
        const QColor groundColor = colorOf(ground);
        // contrast() ignores the ground's alpha, so a translucent ground would give a ratio for a
        // colour nobody sees.
        QCOMPARE(groundColor.alpha(), 255);
        const double ratio = contrast(colorOf(text), groundColor);
        // The message gives the text colour with its alpha and the ratio with two decimals, so
        // that a failure can be worked out again by hand.
        QVERIFY2(ratio >= 4.5,
            qPrintable(QStringLiteral("%1 on %2: %3 : 1")
                           .arg(colorOf(text).name(QColor::HexArgb), groundColor.name())
                           .arg(ratio, 0, 'f', 2)));
    }
};

QTEST_MAIN(TestDarkTheme)
#include "tst_darktheme.moc"
