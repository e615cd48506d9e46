#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How the screen names the current place after «для»: a town as «г. Гданьск», a point given by
// its coordinates as «точки 54,71° с. ш. 20,45° в. д.».
class PlaceTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString placeOf(const QString &cityName);
};
