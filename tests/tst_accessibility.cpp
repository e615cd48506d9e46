#include "myhomepagestate.h"
#include "runningapp.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QTest>

namespace {

// One node of the accessibility tree as a screen reader meets it.
struct Node {
    QAccessible::Role role;
    QString name;
    QString description;
    QString objectName;
};

// Every node that is shown, depth first.
void collect(QAccessibleInterface *node, QList<Node> &nodes)
{
    if (node->state().invisible)
        return;
    nodes.append({ node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description),
        node->object() ? node->object()->objectName() : QString() });
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), nodes);
}

} // namespace

// What a screen reader finds in the window: a name and a role in Russian for every button, the
// chart, the legend, each dialog and each row of the menu and the city list.
class TestAccessibility : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RunningApp> m_app;

    RunningApp &app() { return *m_app; }
    MyHomePageState &home() { return m_app->home(); }

    // The shown part of the window's tree, read through QAccessible as an assistive tool reads it.
    QList<Node> tree()
    {
        // The offscreen platform has no accessibility bridge to switch accessibility on: say so
        // to the controls, as the bridge does when a screen reader starts.
        QAccessible::setActive(true);
        QList<Node> nodes;
        collect(QAccessible::queryAccessibleInterface(app().window()), nodes);
        return nodes;
    }

    static const Node *byObjectName(const QList<Node> &nodes, const QString &name)
    {
        const auto found
            = std::find_if(nodes.cbegin(), nodes.cend(), [&](const Node &node) { return node.objectName == name; });
        return found == nodes.cend() ? nullptr : &*found;
    }

    // A shown node without a name is one that a screen reader can only call by its role.
    static void everyNodeHasAName(const QList<Node> &nodes)
    {
        for (const Node &node : nodes) {
            QVERIFY2(node.role != QAccessible::NoRole, qPrintable(node.objectName));
            QVERIFY2(!node.name.trimmed().isEmpty(),
                qPrintable(QStringLiteral("nameless %1 %2").arg(int(node.role), 0, 16).arg(node.objectName)));
        }
    }

private Q_SLOTS:
    void init() { m_app = std::make_unique<RunningApp>(); }
    void cleanup() { m_app.reset(); }

    void homeScreen()
    {
        QVERIFY(app().start());
        QTRY_COMPARE(home().forecast()->status(), ForecastView::Status::Chart);
        QTRY_VERIFY(app().findItem(QStringLiteral("chart")));
        const QList<Node> nodes = tree();

        QCOMPARE(nodes.first().role, QAccessible::Window);
        QCOMPARE(nodes.first().name, QStringLiteral("Прогноз погоды"));
        const struct {
            const char *objectName;
            QAccessible::Role role;
            QString name;
        } expected[] = {
            { "menuButton", QAccessible::Button, QStringLiteral("Меню") },
            { "removeButton", QAccessible::Button, QStringLiteral("Убрать рекламу") },
            { "chart", QAccessible::Graphic, QStringLiteral("График прогноза погоды") },
            { "legendPane", QAccessible::Graphic, QStringLiteral("Легенда") },
            { "heading", QAccessible::StaticText, QStringLiteral("Прогноз на 48 часов для г. Калининград") },
        };
        for (const auto &item : expected) {
            const Node *node = byObjectName(nodes, QLatin1String(item.objectName));
            QVERIFY2(node, item.objectName);
            QCOMPARE(node->role, item.role);
            QCOMPARE(node->name, item.name);
        }
        QVERIFY(byObjectName(nodes, QStringLiteral("chart"))->description.contains(QStringLiteral("Калининград")));
        // The test's clock stands a year before the stand-in's run: no now on the chart, no words of it.
        QVERIFY(!byObjectName(nodes, QStringLiteral("chart"))->description.contains(QStringLiteral("Прогноз ещё")));
        QVERIFY(!byObjectName(nodes, QStringLiteral("menuButton"))->description.isEmpty());
        // The progress indicator and the error icon are not shown, so a screen reader skips them.
        QVERIFY(!byObjectName(nodes, QStringLiteral("progress")));
        QVERIFY(!byObjectName(nodes, QStringLiteral("errorIcon")));
        everyNodeHasAName(nodes);

        // The tooltips stay as they were.
        QCOMPARE(app().item(QStringLiteral("menuButton"))->property("toolTip").toString(), QStringLiteral("Меню"));
        QCOMPARE(app().item(QStringLiteral("removeButton"))->property("toolTip").toString(),
            QStringLiteral("Убрать рекламу"));
    }

    // How far the forecast reaches beyond now, for those who do not see the now line: the
    // stand-in's latest run is 4 to 10 hours old, and its picture's axis ends 60 hours after it.
    // What is read off its picture follows, from now on.
    void theChartSaysHowFarItsForecastReaches()
    {
        app().clock().setMillis(QDateTime::currentMSecsSinceEpoch());
        QVERIFY(app().start());
        QTRY_COMPARE(home().forecast()->status(), ForecastView::Status::Chart);
        QTRY_VERIFY(app().findItem(QStringLiteral("chart")));
        // The values are read off the picture after it is shown: their words come a moment later.
        QTRY_VERIFY(byObjectName(tree(), QStringLiteral("chart"))->description.contains(QStringLiteral("Сейчас")));
        const QString description = byObjectName(tree(), QStringLiteral("chart"))->description;

        static const QRegularExpression reach(QStringLiteral(
            R"(^Расчёт \d\d\.\d\d\.\d{4} \d\d UTC · загружен в \d\d:\d\d\. )"
            R"(Прогноз ещё на (\d+) ч, до (пн|вт|ср|чт|пт|сб|вс) \d\d\.\d\d, \d\d:00\. Сейчас [^.]+\. .*Метеограмма на 48 часов)"));
        const QRegularExpressionMatch match = reach.match(description);
        QVERIFY2(match.hasMatch(), qPrintable(description));
        QVERIFY2(match.captured(1).toInt() >= 50 && match.captured(1).toInt() <= 56, qPrintable(description));
    }

    void failedLoad()
    {
        QVERIFY(app().start());
        app().server().setHandler([](const StandInRequest &) { return StandInResponse::ok("image/png", "<html>"); });
        home().reload();
        QTRY_COMPARE(home().forecast()->status(), ForecastView::Status::Failed);
        const QList<Node> nodes = tree();
        const Node *icon = byObjectName(nodes, QStringLiteral("errorIcon"));
        QVERIFY(icon);
        QCOMPARE(icon->role, QAccessible::Graphic);
        QCOMPARE(icon->name, QStringLiteral("Прогноз не загрузился"));
    }

    void dialogs_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("name");
        // The controls of the dialog by object name, with their names.
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("menu") << QStringLiteral("mainMenu") << QStringLiteral("Меню")
                              << QStringList { QStringLiteral("menuRow0"), QStringLiteral("menuRow1"),
                                     QStringLiteral("menuRow4"), QStringLiteral("menuRow9"),
                                     QStringLiteral("menuRow10"), QStringLiteral("menuOk") }
                              << QStringList { QStringLiteral("Убрать рекламу"), QStringLiteral("Выбрать город"),
                                     QStringLiteral("Скопировать прогноз таблицей"), QStringLiteral("Настройки"),
                                     QStringLiteral("О программе"), QStringLiteral("ОК") };
        QTest::newRow("city list") << QStringLiteral("cityDialog") << QStringLiteral("Выбор города")
                                   << QStringList { QStringLiteral("placeSearch"), QStringLiteral("cityItem0"),
                                          QStringLiteral("cityItem20"), QStringLiteral("cityOk") }
                                   << QStringList { QStringLiteral("Поиск места"), QStringLiteral("Багратионовск"),
                                          QStringLiteral("Янтарный"), QStringLiteral("OK") };
        QTest::newRow("legend") << QStringLiteral("legendDialog") << QStringLiteral("Легенда")
                                << QStringList { QStringLiteral("legendView") }
                                << QStringList { QStringLiteral("Условные обозначения") };
        QTest::newRow("gesture help") << QStringLiteral("helpDialog") << QStringLiteral("Справка по жестам")
                                      << QStringList { QStringLiteral("helpOk") }
                                      << QStringList { QStringLiteral("OK") };
        QTest::newRow("settings") << QStringLiteral("settingsDialog") << QStringLiteral("Настройки")
                                  << QStringList { QStringLiteral("closeToTraySwitch"),
                                         QStringLiteral("newRunNoticesSwitch"), QStringLiteral("rainNoticesSwitch"),
                                         QStringLiteral("settingsOk") }
                                  << QStringList { QStringLiteral("Сворачивать в трей при закрытии"),
                                         QStringLiteral("Сообщать о новом прогнозе"),
                                         QStringLiteral("Сообщать о дожде"), QStringLiteral("OK") };
        QTest::newRow("about") << QStringLiteral("aboutDialog") << QStringLiteral("О программе")
                               << QStringList { QStringLiteral("aboutOk") } << QStringList { QStringLiteral("OK") };
    }

    void dialogs()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, name);
        QFETCH(QStringList, controls);
        QFETCH(QStringList, names);
        QVERIFY(app().start());
        QTRY_VERIFY(app().shell().cities().citiesDocument().has_value());
        app().openDialog(dialog);
        QTRY_VERIFY(app().isOpen(dialog));
        const QList<Node> nodes = tree();

        const auto dialogs = std::count_if(
            nodes.cbegin(), nodes.cend(), [](const Node &node) { return node.role == QAccessible::Dialog; });
        QCOMPARE(dialogs, 1);
        const Node &shown = *std::find_if(
            nodes.cbegin(), nodes.cend(), [](const Node &node) { return node.role == QAccessible::Dialog; });
        QCOMPARE(shown.name, name);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            const Node *control = byObjectName(nodes, controls.at(i));
            QVERIFY2(control, qPrintable(controls.at(i)));
            QCOMPARE(control->name, names.at(i));
        }
        // Rows and items are list items a screen reader can walk; buttons are buttons.
        for (const Node &node : nodes) {
            if (node.objectName.startsWith(QLatin1String("menuRow"))
                || node.objectName.startsWith(QLatin1String("cityItem")))
                QCOMPARE(node.role, QAccessible::ListItem);
            if (node.objectName.endsWith(QLatin1String("Ok")))
                QCOMPARE(node.role, QAccessible::Button);
        }
        everyNodeHasAName(nodes);
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
