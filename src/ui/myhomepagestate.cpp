/*
 * Joins the window, the stored settings, the forecast client and the menu into one flow for the
 * home screen. User actions and callbacks write to the shared m_state or to a flag here, and the
 * queued build() then copies the results into the published members and signals what differs.
 * Package information and preferences arrive through callbacks in either order, and a build starts
 * a forecast load once both have come. Dialogs are requested by signal, and their answers come
 * back through chooseMenuRow() and chooseCity().
 */
#include "myhomepagestate.h"

#include "chartexport.h"
#include "citylist.h"
#include "clock.h"
#include "forecaststate.h"
#include "forecastview.h"
#include "jsontext.h"
#include "log.h"
#include "meteogramclient.h"
#include "preferencesstore.h"
#include "printfformat.h"
#include "settings.h"
#include "urllauncher.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QStandardPaths>

namespace {

// Compared with a strict "greater than": a return to the foreground 60000 ms after the last load
// does not reload, one after 60001 ms does.
constexpr qint64 resumeReloadAfterMs = 60000;

// A number as the log shows it: always with a fractional part.
QString decimal(qreal value)
{
    return QString::number(value, 'f', 1);
}

// Text for the log: a missing value reads null, a string stands without JSON quotes, and other
// types appear as JSON, so a wrongly typed entry can be recognised.
QString storedText(const std::optional<QJsonValue> &value)
{
    if (!value)
        return QStringLiteral("null");
    if (value->isString())
        return value->toString();
    return QString::fromUtf8(jsonText(*value));
}

} // namespace

// The services are held by reference and must outlive this object. Nothing is loaded or connected
// before setUp().
MyHomePageState::MyHomePageState(ForecastState &state, PreferencesStore &store, MeteogramClient &client,
                                 const Clock &clock, const Settings &settings, UrlLauncher &launcher, QObject *parent)
    : QObject(parent), m_state(state), m_store(store), m_client(client), m_clock(clock), m_settings(settings),
      m_launcher(launcher)
{
}

MyHomePageState::~MyHomePageState() = default;

void MyHomePageState::setUp(QQuickWindow *window)
{
    m_window = window;
    _initPackageInfo();
    _loadPreferences();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MyHomePageState::onApplicationStateChanged);
    // Changes of the window's media data build the screen again.
    connect(window, &QWindow::widthChanged, this, [this] { setState({}); });
    connect(window, &QWindow::heightChanged, this, [this] { setState({}); });
    connect(window, &QWindow::screenChanged, this, [this] { setState({}); });
    // The first frame: nothing of the application was drawn before the home screen existed.
    window->show();
    // Asks for a first build even if showing the window changes no size. If a resize has already
    // asked for one, the two merge.
    setState({});
}

void MyHomePageState::setState(const std::function<void()> &change)
{
    // The change runs before the pending check, so one made while a build is waiting is still seen
    // by that build.
    if (change)
        change();
    if (m_buildScheduled)
        return;
    m_buildScheduled = true;
    // Queued, so the caller finishes its remaining changes before build() reads them.
    QMetaObject::invokeMethod(this, &MyHomePageState::build, Qt::QueuedConnection);
}

void MyHomePageState::_initPackageInfo()
{
    PackageInfo::fromPlatform(this, [this](PackageInfo info) {
        // Capturing info by reference works because setState() runs the change before it returns;
        // only the build is deferred.
        setState([this, &info] {
            m_packageInfo = std::move(info);
            m_state.packageInfoLoaded = true;
        });
    });
}

void MyHomePageState::_loadPreferences()
{
    m_store.open(this, [this] {
        setState([this] {
            const auto city = m_store.getString(QStringLiteral("city"));
            const auto row = m_store.getString(QStringLiteral("row"));
            const auto col = m_store.getString(QStringLiteral("col"));
            const auto adv = m_store.getBool(QStringLiteral("adv"));
            // A setting with no stored value leaves what m_state already holds.
            m_state.cityName = city.value_or(m_state.cityName);
            m_state.cityRow = row.value_or(m_state.cityRow);
            m_state.cityCol = col.value_or(m_state.cityCol);
            m_state.advRemoved = adv.value_or(m_state.advRemoved);

            QStringList wrongTypes;
            for (const char *key : {"city", "row", "col", "adv"}) {
                const auto stored = m_store.value(QLatin1String(key));
                // An absent key counts as correct, since a first start has none. The string_view
                // makes this a comparison of text; two plain char pointers would compare
                // addresses.
                const bool expected = !stored || (key == std::string_view("adv") ? stored->isBool() : stored->isString());
                if (!expected)
                    wrongTypes.append(QLatin1String(key));
            }
            if (!wrongTypes.isEmpty()) {
                warningPrintEx(lcSettings, QStringLiteral("-> WARNING: stored settings of the wrong type are ignored: ")
                             + wrongTypes.join(QLatin1String(", ")));
            }
            debugPrintEx(lcSettings, QStringLiteral("-> _loadPreferences(): %1, %2, %3")
                             .arg(storedText(m_store.value(QStringLiteral("city"))),
                                  storedText(m_store.value(QStringLiteral("row"))),
                                  storedText(m_store.value(QStringLiteral("col")))));
            // Whichever of this flag and packageInfoLoaded is set second lets the following build
            // start the first load.
            m_state.prefsLoaded = true;
        });
    });
}

void MyHomePageState::_savePreferences()
{
    // The values are read when the store's callback runs, not when the save was requested, so
    // m_state must be changed before calling this.
    m_store.open(this, [this] {
        m_store.setString(QStringLiteral("city"), m_state.cityName);
        m_store.setString(QStringLiteral("row"), m_state.cityRow);
        m_store.setString(QStringLiteral("col"), m_state.cityCol);
        m_store.setBool(QStringLiteral("adv"), m_state.advRemoved);
        debugPrintEx(lcSettings, QStringLiteral("_savePreferences(): %1, %2, %3").arg(m_state.cityName, m_state.cityRow, m_state.cityCol));
    });
}

void MyHomePageState::_reload()
{
    setState({});
}

void MyHomePageState::reload()
{
    _reload();
}

void MyHomePageState::removeAdvertising()
{
    // Set without setState() because _reload() below schedules the build that publishes it.
    m_state.advRemoved = true;
    _savePreferences();
    _reload();
}

// Tests the orientation of the latest build. Flipping the flag also changes the pane in the next
// build, so the forecast there starts again from Loading.
void MyHomePageState::toggleLegend()
{
    if (m_isLandscape)
        setState([this] { m_legendHidden = !m_legendHidden; });
}

void MyHomePageState::updateInfoArrived()
{
    if (m_forecast)
        m_forecast->compose();
}

void MyHomePageState::_menuMain()
{
    // Uses m_state and not the published m_advRemoved, so a removal whose build is still pending
    // already counts.
    m_menuRows.rebuild(m_state.advRemoved);
    Q_EMIT menuRequested();
}

void MyHomePageState::chooseMenuRow(MainMenuModel::Action action)
{
    using Action = MainMenuModel::Action;
    switch (action) {
    case Action::RemoveAdvertising:
        return removeAdvertising();
    case Action::SelectCity:
        return _selectCity();
    case Action::ShowLegend:
        return msgLegend();
    case Action::Reload:
        return _reload();
    case Action::ShowInfo:
        return _showInfo();
    case Action::OpenStore:
        return openLink(m_settings.storeUrl);
    case Action::OpenWeb:
        return openLink(m_settings.webUrl);
    case Action::OpenDownload:
        return openLink(m_settings.downloadUrl);
    case Action::ShowAbout:
        return _showAbout();
    }
}

void MyHomePageState::_selectCity()
{
    // Sorts the document held in m_state. On failure the earlier entries and items stay untouched
    // and no list opens.
    const Expected<QJsonArray> cities = CityList::sortInPlace(m_state.citiesDocument);
    if (!cities.isOk())
        return reportUnhandledError(lcSettings, cities.error());
    QStringList items;
    for (const QJsonValue &entry : cities.value()) {
        debugPrint(lcSettings, QStringLiteral("City entry: ") + CityList::describe(entry));
        items.append(QLatin1Char(' ') + entry[QLatin1String("name")].toString());
    }
    // Kept apart from m_state so that an index chosen later still refers to the list as it was
    // shown, even if the document is replaced meanwhile.
    m_cityEntries = cities.value();
    m_cityItems = items;
    // The items are announced before the list is requested, so the dialog opens on the new ones.
    Q_EMIT cityItemsChanged();
    Q_EMIT cityListRequested();
}

void MyHomePageState::chooseCity(int index)
{
    if (index < 0 || index >= m_cityEntries.size())
        return reportUnhandledError(lcSettings, QStringLiteral("no city at index %1").arg(index));
    // An entry that gives no valid choice ends here, before m_state or the store is touched.
    const Expected<City> city = CityList::choice(m_cityEntries.at(index));
    if (!city.isOk())
        return reportUnhandledError(lcSettings, city.error());
    setState([this, &city] {
        m_state.cityName = city.value().name;
        m_state.cityRow = city.value().row;
        m_state.cityCol = city.value().col;
    });
    // The change above has already run, so the save sees the new place although the build is still
    // to come.
    _savePreferences();
}

bool MyHomePageState::saveChart(const QUrl &file)
{
    const Status saved = file.isLocalFile() ? ChartExport::save(shownChart(), file.toLocalFile())
                                            : Status::fail(file.toString() + QStringLiteral(" is not a local file"));
    if (!saved.isOk())
        warningPrintEx(lcPicture, QStringLiteral("-> WARNING: the chart was not saved: ") + saved.error());
    return saved.isOk();
}

bool MyHomePageState::copyChart()
{
    const Status copied = ChartExport::copy(shownChart());
    if (!copied.isOk())
        warningPrintEx(lcPicture, QStringLiteral("-> WARNING: the chart was not copied: ") + copied.error());
    return copied.isOk();
}

QUrl MyHomePageState::chartFileUrl() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The empty path needs its own test: QDir takes it for the current directory, which would pass
    // as existing.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowMillis());
    // Takes the name from the latest build, the one on screen, which may lag behind m_state for
    // one turn.
    return QUrl::fromLocalFile(QDir(folder).filePath(ChartExport::fileName(m_cityName, now)));
}

QByteArray MyHomePageState::shownChart() const
{
    if (!m_forecast || m_forecast->status() != ForecastView::Status::Chart)
        return {};
    // The view gives its picture as the address the image provider serves; its last part is the id.
    return DisplayImage::find(m_forecast->image().fileName()).png();
}

void MyHomePageState::msgLegend()
{
    Q_EMIT legendRequested();
}

void MyHomePageState::_showInfo()
{
    Q_EMIT infoRequested();
}

void MyHomePageState::_showAbout()
{
    // Until the package information arrives, the version is that of PackageInfo::unknown().
    Q_EMIT aboutRequested(printfFormat(m_settings.aboutText(), {m_packageInfo.version}));
}

void MyHomePageState::openLink(const QUrl &address)
{
    // Nobody waits for the outcome: a refusal ends in the error report, the screen stays as it is.
    openUri(m_launcher, address, this, [](const Status &outcome) {
        if (!outcome.isOk())
            reportUnhandledError(lcScreen, outcome.error());
    });
}

void MyHomePageState::onApplicationStateChanged(Qt::ApplicationState applicationState)
{
    const qint64 elapsed = m_clock.nowMillis() - m_client.lastLoadMs();
    if (applicationState == Qt::ApplicationActive && elapsed > resumeReloadAfterMs)
        _reload();
}

void MyHomePageState::build()
{
    // Cleared first, so a setState() called by a slot during this build schedules another one and
    // is not lost.
    m_buildScheduled = false;
    // If the window is gone, the size is the invalid -1 by -1, which counts as not landscape.
    const QSizeF size = m_window ? QSizeF(m_window->size()) : QSizeF();
    const bool landscape = size.width() > size.height();
    // A window of 800 by 600 shows the legend unless it was hidden; one of 600 by 600 does not, as
    // equal sides are not landscape.
    const bool showsLegend = landscape && !m_legendHidden;
    // Must be worked out before publish() overwrites m_showsLegend with the new value.
    const bool paneChanged = showsLegend != m_showsLegend;

    m_sceenSize = size;
    debugPrintEx(lcScreen, QStringLiteral("-> Screen size: Size(%1, %2)").arg(decimal(size.width()), decimal(size.height())));

    // Stores the value before signalling, so a slot that reads the property gets the new one. An
    // equal value gives no signal.
    const auto publish = [this](auto &shown, const auto &value, void (MyHomePageState::*changed)()) {
        if (shown == value)
            return;
        shown = value;
        Q_EMIT(this->*changed)();
    };
    publish(m_isLandscape, landscape, &MyHomePageState::isLandscapeChanged);
    publish(m_showsLegend, showsLegend, &MyHomePageState::showsLegendChanged);
    publish(m_cityName, m_state.cityName, &MyHomePageState::cityNameChanged);
    publish(m_advRemoved, m_state.advRemoved, &MyHomePageState::advRemovedChanged);
    Q_EMIT sceenSizeChanged();

    // Until both flags are set, a build publishes sizes and settings but creates no view.
    // Afterwards each build replaces the view and loads again, a mere resize included.
    if (m_state.packageInfoLoaded && m_state.prefsLoaded) {
        // The place keeps an error up while the new load runs, unless the legend pane came or
        // went and the place is made anew.
        const auto shown = (m_forecast && !paneChanged) ? m_forecast->status() : ForecastView::Status::Loading;
        auto *view = new ForecastView(m_state, shown, this);
        m_client._getPage(view, [view](Expected<DisplayImage> outcome) { view->complete(outcome); });
        // The old view is deleted only after control returns to the event loop, so users of the
        // property can move to the new one on forecastChanged() first.
        if (m_forecast)
            m_forecast->deleteLater();
        m_forecast = view;
        Q_EMIT forecastChanged();
    }
    // Raised before built(), which is the notify signal of buildCount.
    ++m_buildCount;
    Q_EMIT built();
}
