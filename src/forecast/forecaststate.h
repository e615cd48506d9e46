#pragma once

#include "city.h"

#include <QObject>
#include <QString>

// What every forecast load asks for: the selected place (its name and grid point), whether the
// picture's header band is removed, and the template of the picture's address. It lives as long
// as the application; changes go through the operations below, which tell who shows them.
class ForecastState : public QObject {
    Q_OBJECT

    Q_PROPERTY(QString cityName READ cityName NOTIFY cityNameChanged)
    Q_PROPERTY(bool advRemoved READ advRemoved NOTIFY advRemovedChanged)

public:
    // The built-in place (Калининград, 339/241), the band shown, and the given template.
    explicit ForecastState(QString pictureUrlTemplate, QObject *parent = nullptr);

    const City &place() const { return m_place; }
    QString cityName() const { return m_place.name; }
    QString cityRow() const { return m_place.point.rowText(); }
    QString cityCol() const { return m_place.point.colText(); }
    bool advRemoved() const { return m_advRemoved; }
    QString pictureUrlTemplate() const { return m_pictureUrlTemplate; }

    // The place whose forecast is loaded from now on.
    void setPlace(const City &place);
    // The header band goes for good: nothing brings it back.
    void removeHeaderBand();
    // The template of the picture addresses made from now on (the update-info document's).
    void setPictureUrlTemplate(const QString &pictureUrlTemplate);

Q_SIGNALS:
    void cityNameChanged();
    void advRemovedChanged();

private:
    City m_place { QStringLiteral("Калининград"), { 339, 241 } };
    bool m_advRemoved = false;
    QString m_pictureUrlTemplate;
};
