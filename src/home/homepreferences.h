#pragma once

#include "city.h"

#include <QObject>

#include <functional>
#include <optional>

class DesktopChoices;
class ForecastState;
class PreferencesStore;

// The home screen's stored settings, the place, the band choice and the desktop choices: read
// into the forecast's state and the choices once the store has opened (a value of the wrong type is ignored, and named
// in the log; so is a place whose row and col name no point of the grid), and saved from it.
class HomePreferences : public QObject {
    Q_OBJECT
public:
    HomePreferences(ForecastState &state, DesktopChoices &choices, PreferencesStore &store, QObject *parent = nullptr);

    // One of the two ready flags: the stored settings are in the forecast's state.
    bool prefsLoaded() const { return m_prefsLoaded; }
    // For the page asked for before the event loop runs: the file is read now unless it has been.
    City readStoredPlaceNow();

    // Once the store has opened, its settings go into the forecast's state; `loaded` follows.
    void _loadPreferences(std::function<void()> loaded);
    void _savePreferences();

private:
    // The stored place, with the current place's parts where none is stored; nothing when its
    // row and col name no point of the grid.
    std::optional<City> storedPlace() const;

    ForecastState &m_state;
    DesktopChoices &m_choices;
    PreferencesStore &m_store;
    bool m_prefsLoaded = false;
};
