#pragma once

#include "citylist.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The city list: the cities document, read once at start, and the list's items, made anew for
// each opening. Choosing an item hands its place on; what the place changes is not its business.
class CityChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the city list")

    Q_PROPERTY(QStringList items READ items NOTIFY itemsChanged)

public:
    explicit CityChooser(QObject *parent = nullptr);

    // Reads the cities document from the application's assets; a document that cannot be read or
    // is not a JSON object leaves the list without one, reported.
    void load(const QString &assetPath = QStringLiteral(":/assets/cities.json"));
    const std::optional<QJsonObject> &citiesDocument() const { return m_citiesDocument; }

    // " " + name of each place, in the order of the sorted document.
    QStringList items() const { return m_items; }

    // Sorts the document's places (for the rest of the run), logs each, and makes the items.
    // False, with an error report, when the document cannot give a list.
    Q_INVOKABLE bool open();
    // The item at `index` is chosen: chosen() follows, unless its entry cannot give a place.
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void itemsChanged();
    void chosen(const City &place);

private:
    std::optional<QJsonObject> m_citiesDocument;
    // The entries behind the items, index for index.
    QJsonArray m_entries;
    QStringList m_items;
};
