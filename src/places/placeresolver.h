#pragma once

#include "city.h"
#include "place.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

// Turns a chosen place into the grid point that is stored for it: every choice, whatever path it
// came by, passes here. A town of the cities document or a recent place has its point already;
// any other place asks the service's own lookup, and without its answer takes the offline
// estimate and says so. A place outside the grid gives nothing but the message. The latest
// choice wins: an earlier lookup still on its way is ended, and its answer goes nowhere.
class PlaceResolver : public QObject {
    Q_OBJECT
public:
    explicit PlaceResolver(QUrl serviceBase, QObject *parent = nullptr);

    // A place that a search found.
    void resolve(const Place &place);
    // A place whose grid point is known: a town of the list, a recent place.
    void resolveKnown(const City &place);

Q_SIGNALS:
    void resolved(const City &place);
    // What the user is told about the choice, in the message bar.
    void notice(const QString &text);
    // The service is asked for a place's grid point: what the user is told while it runs, until
    // lookupEnded() with the same text, which comes before the place that the lookup gave.
    void lookupStarted(const QString &text);
    void lookupEnded(const QString &text);

private:
    // Ends the lookup on its way, if there is one.
    void endLookup();
    // The lookup on its way is over: gives what the user was told while it ran.
    QString takeLookup();

    const QUrl m_serviceBase;
    // The context of the lookup on its way: deleting it ends the lookup without a word.
    QPointer<QObject> m_pending;
    QString m_lookupText;
};
