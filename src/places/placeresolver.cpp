/*
 * Answers a choice at once when the place carries its grid point, otherwise through a lookup that
 * falls back on the offline estimate. m_pending and m_lookupText describe the lookup on its way
 * and are set and cleared together; both entry points call endLookup() first, so at most one is
 * pending.
 */
#include "placeresolver.h"

#include "gridlookup.h"
#include "gridprojection.h"

namespace {

QString estimated(const QString &name)
{
    return QStringLiteral("Сервис не определил точку прогноза для «%1»: она рассчитана приблизительно").arg(name);
}

QString lookingUp(const QString &name)
{
    return QStringLiteral("Ищем точку прогноза для «%1»…").arg(name);
}

} // namespace

PlaceResolver::PlaceResolver(QUrl serviceBase, QObject *parent)
    : QObject(parent)
    , m_serviceBase(std::move(serviceBase))
{
}

void PlaceResolver::resolve(const Place &place)
{
    endLookup();
    if (place.gridPoint)
        return Q_EMIT resolved(City { place.name, *place.gridPoint });
    // Serves twice: as the test that the place lies in the grid, and as the answer kept for a
    // failed lookup.
    const std::optional<GridPoint> estimate
        = place.position ? GridProjection::estimate(*place.position) : std::optional<GridPoint>();
    if (!estimate)
        return Q_EMIT notice(Place::outsideTheGrid());

    auto *pending = new QObject(this);
    m_pending = pending;
    m_lookupText = lookingUp(place.name);
    Q_EMIT lookupStarted(m_lookupText);
    GridLookup::find(m_serviceBase, *place.position, pending,
        [this, pending, name = place.name, estimate = *estimate](const Expected<GridPoint> &found) {
            // Deferred, since the callback running here has that object as its context.
            pending->deleteLater();
            Q_EMIT lookupEnded(takeLookup());
            if (found.isOk())
                return Q_EMIT resolved(City { name, found.value() });
            Q_EMIT resolved(City { name, estimate });
            Q_EMIT notice(estimated(name));
        });
}

void PlaceResolver::resolveKnown(const City &place)
{
    endLookup();
    Q_EMIT resolved(place);
}

void PlaceResolver::endLookup()
{
    QObject *pending = m_pending;
    if (!pending)
        return;
    const QString text = takeLookup();
    delete pending;
    Q_EMIT lookupEnded(text);
}

QString PlaceResolver::takeLookup()
{
    // Emptied before the caller emits lookupEnded(), so a slot that makes another choice finds no
    // lookup to end twice.
    m_pending.clear();
    return std::exchange(m_lookupText, {});
}
