#pragma once

#include "gridprojection.h"

#include <QList>
#include <QString>

#include <memory>

// The towns of the offline gazetteer (libgeonames: some 24,000 towns of the world with their
// population) that lie inside the weather model's grid, about 2,400 of them, with their Russian
// names. libgeonames would translate through the process's own locale, which need not be
// Russian: the Russian names, countries and regions come from its Russian message catalogue,
// read here, and a town, country or region the catalogue does not name keeps its own name.
class Gazetteer {
public:
    struct Town {
        // Russian, or the native name when the catalogue has none.
        QString name;
        QString nativeName;
        QString country;
        QString region;
        GeoPosition position;
        quint32 population = 0;
        // name and nativeName as a search compares them (SearchText::folded), made once here
        // so that a keystroke's search folds only what was typed.
        QString nameKey;
        QString nativeNameKey;
    };

    // libgeonames' Russian message catalogue on Debian.
    static QString defaultCatalogPath();

    // Reads the towns: synchronous, some tens of milliseconds, safe on a worker thread. Without
    // a readable catalogue at catalogPath the towns keep their native names (logged once).
    static std::shared_ptr<const Gazetteer> load(const QString &catalogPath = defaultCatalogPath());

    // Most populous first.
    const QList<Town> &towns() const { return m_towns; }

private:
    QList<Town> m_towns;
};
