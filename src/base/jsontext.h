#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// One JSON value as compact JSON text (QJsonDocument alone writes only arrays and objects).
QByteArray jsonText(const QJsonValue &value);
// The JSON object that `text` holds; nothing when the text is not one JSON object.
std::optional<QJsonObject> jsonObject(const QByteArray &text);
