/*
 * Moves the place, the band choice and the desktop choices between the preferences store and the
 * live objects that hold them. Loading restores the values, logs the ones it ignored, sets the
 * ready flag and calls `loaded` last. Saving writes whatever the live objects hold at that moment,
 * so the load has to come first for stored values to survive. storedPlace() serves both the load
 * and the early synchronous read, so both judge a place by the same rule.
 */
#include "homepreferences.h"

#include "desktopchoices.h"
#include "forecaststate.h"
#include "jsontext.h"
#include "log.h"
#include "preferencesstore.h"

namespace {

// The desktop choices' keys; a file from before they were there reads as all off.
const QString closeToTrayKey = QStringLiteral("closeToTray");
const QString newRunNoticesKey = QStringLiteral("newRunNotices");
const QString rainNoticesKey = QStringLiteral("rainNotices");

// Text for the log: a missing value reads "null", a string is given as its own text, and another
// type as its JSON.
QString storedText(const std::optional<QJsonValue> &value)
{
    if (!value)
        return QStringLiteral("null");
    // The file can be changed outside the application: its values never start a line of their own.
    if (value->isString())
        return loggable(value->toString());
    return loggable(QString::fromUtf8(jsonText(*value)));
}

} // namespace

HomePreferences::HomePreferences(
    ForecastState &state, DesktopChoices &choices, PreferencesStore &store, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_choices(choices)
    , m_store(store)
{
}

// Only returns the place: the state is not changed here, that is left to _loadPreferences(). A
// stored place off the grid gives way to the state's current one.
City HomePreferences::readStoredPlaceNow()
{
    m_store.readNow();
    return storedPlace().value_or(m_state.place());
}

void HomePreferences::_loadPreferences(std::function<void()> loaded)
{
    // `loaded` is moved into the callback, which may run after this function has returned.
    m_store.open(this, [this, loaded = std::move(loaded)] {
        const std::optional<City> place = storedPlace();
        if (place)
            m_state.setPlace(*place);
        // A stored false or a missing key leaves the band as the state has it.
        if (m_store.getBool(QStringLiteral("adv")).value_or(false))
            m_state.removeHeaderBand();
        // The three choices are handed over together; one that is missing or not a boolean counts
        // as off.
        m_choices.restore({
            .closeToTray = m_store.getBool(closeToTrayKey).value_or(false),
            .newRunNotices = m_store.getBool(newRunNoticesKey).value_or(false),
            .rainNotices = m_store.getBool(rainNoticesKey).value_or(false),
        });

        QStringList wrongTypes;
        // The fallbacks above hide a wrong type, so the raw values are looked at again. A missing
        // key is no error; a `row` stored as the number 12 instead of a string is named.
        for (const QString &key : { QStringLiteral("city"), QStringLiteral("row"), QStringLiteral("col") }) {
            if (const auto stored = m_store.value(key); stored && !stored->isString())
                wrongTypes.append(key);
        }
        for (const QString &key : { QStringLiteral("adv"), closeToTrayKey, newRunNoticesKey, rainNoticesKey }) {
            if (const auto stored = m_store.value(key); stored && !stored->isBool())
                wrongTypes.append(key);
        }
        if (!wrongTypes.isEmpty()) {
            warningPrintEx(lcSettings,
                QStringLiteral("-> WARNING: stored settings of the wrong type are ignored: ")
                    + wrongTypes.join(QLatin1String(", ")));
        }
        // The state has kept its current place in this case, as setPlace() was skipped above.
        if (!place)
            warningPrintEx(lcSettings,
                QStringLiteral("-> WARNING: the stored place is ignored: its row and col name no point of the grid"));
        // These are the raw stored values, not the state's, so an ignored one can still be read in
        // the log.
        debugPrintEx(lcSettings,
            QStringLiteral("-> _loadPreferences(): %1, %2, %3")
                .arg(storedText(m_store.value(QStringLiteral("city"))),
                    storedText(m_store.value(QStringLiteral("row"))),
                    storedText(m_store.value(QStringLiteral("col")))));
        // Set before the callback, so that `loaded` already finds prefsLoaded() true.
        m_prefsLoaded = true;
        loaded();
    });
}

// Each part falls back on its own: with only `row` stored, the name and `col` come from the
// current place. The mixture is then checked as a whole, and may name no point.
std::optional<City> HomePreferences::storedPlace() const
{
    return City::fromText(m_store.getString(QStringLiteral("city")).value_or(m_state.cityName()),
        m_store.getString(QStringLiteral("row")).value_or(m_state.cityRow()),
        m_store.getString(QStringLiteral("col")).value_or(m_state.cityCol()));
}

// The values are read inside the callback, so what is saved is the state once the store is open,
// not at the time of the call. All settings are written, changed or not.
void HomePreferences::_savePreferences()
{
    m_store.open(this, [this] {
        m_store.setString(QStringLiteral("city"), m_state.cityName());
        m_store.setString(QStringLiteral("row"), m_state.cityRow());
        m_store.setString(QStringLiteral("col"), m_state.cityCol());
        m_store.setBool(QStringLiteral("adv"), m_state.advRemoved());
        m_store.setBool(closeToTrayKey, m_choices.closeToTray());
        m_store.setBool(newRunNoticesKey, m_choices.newRunNotices());
        m_store.setBool(rainNoticesKey, m_choices.rainNotices());
        debugPrintEx(lcSettings,
            QStringLiteral("_savePreferences(): %1, %2, %3")
                .arg(loggable(m_state.cityName()), loggable(m_state.cityRow()), loggable(m_state.cityCol())));
    });
}
