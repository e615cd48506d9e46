#include "runningapp.h"

#include <QHash>

#include "myhomepagestate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// The order here is the order in which madePopups() and openPopups() report. A popup whose name is
// not listed is missing from both, though popup() and isOpen() still find it.
const QStringList popupNames { QStringLiteral("mainMenu"), QStringLiteral("cityDialog"), QStringLiteral("legendDialog"),
    QStringLiteral("helpDialog"), QStringLiteral("settingsDialog"), QStringLiteral("aboutDialog"),
    QStringLiteral("saveChartDialog") };

// Popups show their items in the window's overlay, outside the QObject tree of the page that
// declares them: only the visual tree reaches every item.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    // Depth first, parent before children: with duplicate names, the first match in child order
    // wins.
    if (root->objectName() == name)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

RunningApp::RunningApp()
{
    if (!m_server.listen())
        qFatal("the stand-in server could not listen");
}

RunningApp::~RunningApp() = default;

Settings RunningApp::settings() const
{
    Settings settings = Settings::builtIn();
    settings.serviceUrl = m_server.baseUrl();
    settings.updateInfoUrl = m_server.baseUrl() + QLatin1String(MeteogramStandIn::updateInfoPath);
    return settings;
}

bool RunningApp::launch(const MeteogramStandIn::Options &options, const std::function<void()> &beforeWindow)
{
    // Done before the shell exists, so its first request meets this handler and pageRequests()
    // counts from this launch. The Settings overload leaves both handler and record alone.
    m_server.setHandler(MeteogramStandIn::handler(options));
    m_server.clearRequests();
    return launch(settings(), beforeWindow);
}

bool RunningApp::launch(const Settings &settings, const std::function<void()> &beforeWindow)
{
    auto launcher = std::make_unique<RecordingLauncher>();
    // The raw pointer has to be taken before the move below, which empties the local unique_ptr.
    m_launcher = launcher.get();
    m_shell = std::make_unique<AppShell>(settings, preferencesPath(), chartsFolder(), m_clock, std::move(launcher));
    m_shell->start();
    if (beforeWindow)
        beforeWindow();
    m_window = m_shell->build();
    return m_window != nullptr;
}

bool RunningApp::start(const MeteogramStandIn::Options &options)
{
    // The order matters: a failed launch ends the chain before the null window reaches a wait.
    return launch(options) && QTest::qWaitForWindowExposed(m_window)
        && QTest::qWaitFor([this] { return home().forecast() != nullptr; });
}

bool RunningApp::start(const Settings &settings)
{
    return launch(settings) && QTest::qWaitForWindowExposed(m_window)
        && QTest::qWaitFor([this] { return home().forecast() != nullptr; });
}

bool RunningApp::waitForStatus(ForecastView::Status status, int timeoutMs)
{
    // The view is checked on every poll, since home() may not have a forecast yet.
    return QTest::qWaitFor([&] { return home().forecast() && home().forecast()->status() == status; }, timeoutMs);
}

void RunningApp::stop()
{
    m_shell.reset();
    m_window = nullptr;
    m_launcher = nullptr;
}

MyHomePageState &RunningApp::home()
{
    return m_shell->home();
}

QString RunningApp::preferencesPath() const
{
    // The shell gets this path when launched; setting another one later redirects the read and
    // write helpers but not the running shell.
    return m_preferencesPath.isEmpty() ? m_dir.filePath(QStringLiteral("Meteogram/meteogram/preferences.json"))
                                       : m_preferencesPath;
}

QByteArray RunningApp::readPreferences() const
{
    QFile file(preferencesPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RunningApp::writePreferences(const QByteArray &content) const
{
    QDir().mkpath(QFileInfo(preferencesPath()).absolutePath());
    QFile file(preferencesPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(preferencesPath()));
}

QList<QByteArray> RunningApp::pageRequests() const
{
    QList<QByteArray> targets;
    for (const StandInRequest &request : m_server.requests()) {
        // The path is compared without its query, while the whole target is kept, repeats
        // included.
        if (request.url().path() == QLatin1String(MeteogramStandIn::pagePath))
            targets.append(request.target);
    }
    return targets;
}

QQuickItem *RunningApp::findItem(const QString &name) const
{
    // Without the :: the one-argument member would hide the free function.
    return ::findItem(m_window->contentItem(), name);
}

QQuickItem *RunningApp::item(const QString &name) const
{
    QQuickItem *found = findItem(name);
    if (!found)
        qFatal("no item %s", qPrintable(name));
    return found;
}

QObject *RunningApp::popup(const QString &name) const
{
    auto *found = m_window->findChild<QObject *>(name);
    if (!found)
        qFatal("no popup %s: it is made on its first opening", qPrintable(name));
    return found;
}

bool RunningApp::isOpen(const QString &popupName) const
{
    const auto *found = m_window->findChild<QObject *>(popupName);
    // Qt Quick's "opened" is false while a transition runs, whereas openPopups() tests "visible",
    // so a popup still closing is listed there but not open here.
    return found && found->property("opened").toBool();
}

QStringList RunningApp::openPopups() const
{
    QStringList open = madePopups();
    open.removeIf([this](const QString &name) { return !popup(name)->property("visible").toBool(); });
    return open;
}

QStringList RunningApp::madePopups() const
{
    QStringList made;
    for (const QString &name : popupNames) {
        if (m_window->findChild<QObject *>(name))
            made.append(name);
    }
    return made;
}

void RunningApp::click(QQuickItem *target) const
{
    // The centre in scene coordinates: a 40 by 20 item at (100, 50), unscaled, is clicked at (120,
    // 60).
    click(target->mapToScene(QPointF(target->width() / 2, target->height() / 2)));
}

void RunningApp::click(QPointF scenePosition) const
{
    QTest::mouseClick(m_window, Qt::LeftButton, {}, scenePosition.toPoint());
}

void RunningApp::openDialog(const QString &popupName)
{
    const QHash<QString, const char *> openers {
        { QStringLiteral("mainMenu"), "_menuMain" },
        { QStringLiteral("cityDialog"), "_selectCity" },
        { QStringLiteral("legendDialog"), "msgLegend" },
        { QStringLiteral("helpDialog"), "_showInfo" },
        { QStringLiteral("settingsDialog"), "showSettings" },
        { QStringLiteral("aboutDialog"), "_showAbout" },
    };
    // A name without an entry, such as saveChartDialog, yields a null method name, so the call
    // fails and the run aborts.
    if (!QMetaObject::invokeMethod(item(QStringLiteral("homePage")), openers.value(popupName)))
        qFatal("cannot open %s", qPrintable(popupName));
}

void RunningApp::chooseMenuRow(MainMenuModel::Action action)
{
    // The method is matched by name and argument type at run time, so a change to act still
    // compiles and shows up here.
    if (!QMetaObject::invokeMethod(item(QStringLiteral("homePage")), "act", Q_ARG(int, int(action))))
        qFatal("the home page does not act on menu rows");
}
