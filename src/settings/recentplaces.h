#pragma once

#include "citylist.h"

#include <QList>
#include <QString>
#include <QStringList>

// The places the user chose last, the latest first, at most `capacity` (as many as the kept
// charts). They live in a file of their own beside the preferences, compact JSON
// {"places":[{"col":..,"name":..,"row":..}, ...]}, replaced whole at each change, 0600; row and
// col are strings of digits, as in the preferences. A place is the grid point that its numbers
// name: it stands once however they are written, and is kept in their plain form ("0339" as
// "339"). A file that is there but cannot be read as such a list is kept aside as <file>.bad and
// the list starts empty; a place of a readable list that lies outside the grid is left out, with
// one line in the log.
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
    // the file is rewritten; a failed write is logged and the list holds for this run. A place
    // outside the grid is not kept, with one line in the log. Taken by value: the place may be
    // one of this list's own, which the move shifts.
    void add(City place);

    // What a file's text holds: its places of the grid, each once, the latest first, and those
    // that lie outside the grid, as the log names them; nothing when it is not such a list.
    struct Contents {
        QList<City> places;
        QStringList outside;
    };
    static std::optional<Contents> parse(const QByteArray &text);
    static QByteArray serialize(const QList<City> &places);

private:
    QString m_filePath;
    bool m_loaded = false;
    QList<City> m_places;
};
