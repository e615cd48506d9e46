#pragma once

#include "citylist.h"

#include <QList>
#include <QString>

// The places the user chose last, the latest first, at most `capacity` (as many as the kept
// charts). They live in a file of their own beside the preferences, compact JSON
// {"places":[{"col":..,"name":..,"row":..}, ...]}, replaced whole at each change, 0600. A file
// that is there but cannot be read as such a list is kept aside as <file>.bad and the list
// starts empty.
class RecentPlaces {
public:
    static constexpr int capacity = 5;

    explicit RecentPlaces(QString filePath);

    // recent-places.json in the folder of the preferences file.
    static QString besidePreferences(const QString &preferencesPath);

    // Reads the file, once; later calls change nothing.
    void load();
    const QList<City> &places() const { return m_places; }
    // The place goes to the top (from wherever it stood), the oldest beyond capacity goes, and
    // the file is rewritten; a failed write is logged and the list holds for this run. Taken by
    // value: the place may be one of this list's own, which the move shifts.
    void add(City place);

    // The places a file's text holds, or nothing when it is not such a list.
    static std::optional<QList<City>> parse(const QByteArray &text);
    static QByteArray serialize(const QList<City> &places);

private:
    QString m_filePath;
    bool m_loaded = false;
    QList<City> m_places;
};
