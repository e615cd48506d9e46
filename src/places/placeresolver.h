#pragma once

#include "citylist.h"
#include "place.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

// Turns a chosen place into the grid point that is stored for it. A town of the cities document
// has its point already; any other place asks the service's own lookup, and without its answer
// takes the offline estimate and says so. A place outside the grid gives nothing but the
// message. The latest choice wins: an earlier lookup still on its way is dropped.
class PlaceResolver : public QObject {
    Q_OBJECT
public:
    explicit PlaceResolver(QUrl serviceBase, QObject *parent = nullptr);

    void resolve(const Place &place);

Q_SIGNALS:
    void resolved(const City &place);
    // What the user is told about the choice, in the message bar.
    void notice(const QString &text);

private:
    const QUrl m_serviceBase;
    // The context of the lookup on its way: deleting it ends the lookup without a word.
    QPointer<QObject> m_pending;
};
