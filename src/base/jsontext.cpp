/*
 * Converts between JSON values and text through QJsonDocument, which works on a whole array or
 * object.
 */
#include "jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray jsonText(const QJsonValue &value)
{
    // Through a one-element array, whose brackets are then taken off.
    const QByteArray array = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // The value 5 is written as [5], three bytes, and mid(1, 1) leaves 5.
    return array.mid(1, array.size() - 2);
}

std::optional<QJsonObject> jsonObject(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
