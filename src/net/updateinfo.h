#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The update-info document's text, or "{}" when it can't be had (no address, no connection, a
// refused certificate, a status other than 200, a broken or oversized answer, no answer within
// the time limit). It never fails and logs nothing.
void loadJSONData(const QString &address, QObject *context, std::function<void(QString)> done);
