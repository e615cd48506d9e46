#pragma once

#include <QByteArray>
#include <QJsonValue>

// One JSON value as compact JSON text (QJsonDocument alone writes only arrays and objects).
QByteArray jsonText(const QJsonValue &value);
