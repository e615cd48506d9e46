/*
 * Owns the shared state and services, starts loading two JSON documents and brings up the QML
 * window. build() starts both loads before the engine creates the interface; the cities are read
 * on a later event-loop turn, and the update info comes through a callback. Each document is put
 * into the shared state before its signal is emitted. Once the update info is in, the package
 * record is requested, and the check for a new version waits for that record and a swapped frame.
 */
#include "appshell.h"

#include "displayimageprovider.h"
#include "log.h"
#include "myhomepagestate.h"
#include "packageinfo.h"
#include "updateinfo.h"
#include "windowplacement.h"
#include "updatenotice.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>

namespace {

// Empty text, a parse error or a top-level array gives nothing; "{}" gives an empty object, which
// counts as success.
std::optional<QJsonObject> decodeObject(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

// Members are initialised in the order the header declares them: the client and the home state
// take references to members that must already exist, and `*m_launcher` needs the launcher in
// place. `clock` is held by reference and must outlive this object.
AppShell::AppShell(Settings settings, const QString &preferencesPath, const Clock &clock,
                   std::unique_ptr<UrlLauncher> launcher, QObject *parent)
    : QObject(parent),
      m_settings(std::move(settings)),
      m_clock(clock),
      m_store(preferencesPath),
      m_client(m_state, m_settings, clock),
      m_launcher(std::move(launcher)),
      m_home(new MyHomePageState(m_state, m_store, m_client, clock, m_settings, *m_launcher, this))
{
    m_state.pictureUrlTemplate = m_settings.pictureUrlTemplate();
}

// Defined here, where WindowPlacement is a complete type; the header only forward-declares it, and
// destroying the unique_ptr needs the full definition.
AppShell::~AppShell() = default;

QQuickWindow *AppShell::build()
{
    loadUpdateInfo();
    loadCities();

    QCoreApplication::installTranslator(&m_dialogTexts);
    // The provider and the initial properties must be set before load(), which creates the root
    // object and may already ask for pictures. The engine takes ownership of the provider.
    m_engine.addImageProvider(QLatin1String(DisplayImageProvider::id), new DisplayImageProvider);
    m_engine.setInitialProperties({{QStringLiteral("home"), QVariant::fromValue(m_home)}});
    m_engine.load(QUrl(QStringLiteral("qrc:/Meteogram/ui/qml/MyApp.qml")));
    m_window = m_engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
    if (!m_window)
        return nullptr;
    // Null unless rememberPlacement() was called before build(); a later call restores nothing.
    if (m_placement)
        m_placement->restore(m_window);
    m_home->setUp(m_window);
    return m_window;
}

void AppShell::rememberPlacement(const QString &filePath)
{
    m_placement = std::make_unique<WindowPlacement>(filePath);
}

void AppShell::loadUpdateInfo()
{
    loadJSONData(m_settings.updateInfoUrl, this, [this](const QString &text) {
        std::optional<QJsonObject> document = decodeObject(text.toUtf8());
        if (!document) {
            // A portal's login page, say: go on as if the document could not be had.
            warningPrintEx(lcUpdate, QStringLiteral("-> WARNING: the update-info document is not a JSON object; it is taken as empty"));
            document = QJsonObject();
        }
        m_state.updateInfo = std::move(document);
        m_home->updateInfoArrived();
        PackageInfo::fromPlatform(this, [this](const PackageInfo &installed) { applyRemoteSettings(installed); });
        Q_EMIT updateInfoLoaded();
    });
}

void AppShell::applyRemoteSettings(const PackageInfo &installed)
{
    // The call on the left runs with or without a window; the window test only decides whether a
    // check is scheduled.
    if (!UpdateNotice::applyRemoteSettings(m_state) || !m_window)
        return;
    // After the next frame, whenever that comes: the home screen is on screen by then. Asking
    // for a frame here would draw one that nothing needs.
    connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [this, build = installed.buildNumber] {
            // `build` is a copy because `installed` is gone by the time this runs. The connection
            // fires for one frame only, and it is queued because frameSwapped may come from the
            // render thread.
            UpdateNotice::checkForNewVersion(m_state.updateInfo, build,
                                             [this] { return m_home->messageBar()->show(UpdateNotice::text); });
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void AppShell::loadCities()
{
    // The asset is read on a later turn, as an asynchronous asset bundle would give it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QFile file(QStringLiteral(":/assets/cities.json"));
            // On either failure here the state's document stays as it was and citiesLoaded() is
            // not emitted.
            if (!file.open(QIODevice::ReadOnly))
                return reportUnhandledError(lcSettings, QStringLiteral("cannot read the cities document: ") + file.errorString());
            std::optional<QJsonObject> document = decodeObject(file.readAll());
            if (!document)
                return reportUnhandledError(lcSettings, QStringLiteral("the cities document is not a JSON object"));
            m_state.citiesDocument = std::move(document);
            Q_EMIT citiesLoaded();
        },
        Qt::QueuedConnection);
}
