#include "jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray jsonText(const QJsonValue &value)
{
    // Through a one-element array, whose brackets are then taken off.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}
