#pragma once

#include "city.h"
#include "recentplaces.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class ChartCache;

// The places chosen last, as the city dialog lists them under «Недавние» and Ctrl+1 … Ctrl+5
// choose them: each with the time of its kept chart. Choosing one hands its place on like any
// other choice.
class RecentChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the recent places")

    // " " + name of each place, the latest first.
    Q_PROPERTY(QStringList items READ items NOTIFY itemsChanged)
    // Beside each item: when its kept chart was downloaded, or that there is none.
    Q_PROPERTY(QStringList times READ times NOTIFY itemsChanged)

public:
    RecentChoices(RecentPlaces &places, const ChartCache &charts, QObject *parent = nullptr);

    QStringList items() const { return m_items; }
    QStringList times() const { return m_times; }

    // Reads the list (the first time) and the times of the kept charts as they are now.
    Q_INVOKABLE void refresh();
    // The place at `index` (0 is the latest) is chosen again; nothing when there is none.
    Q_INVOKABLE void choose(int index);
    // A place was chosen, from wherever: it goes to the top.
    void remember(const City &place);

Q_SIGNALS:
    void itemsChanged();
    void chosen(const City &place);

private:
    RecentPlaces &m_places;
    const ChartCache &m_charts;
    QStringList m_items;
    QStringList m_times;
};
