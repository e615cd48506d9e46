/*
 * Holds the choices that loads read, and signals a change of the city name or the band only when
 * the value really differs.
 */
#include "forecaststate.h"

ForecastState::ForecastState(QString pictureUrlTemplate, QObject *parent)
    : QObject(parent)
    , m_pictureUrlTemplate(std::move(pictureUrlTemplate))
{
}

void ForecastState::setPlace(const City &place)
{
    // Compared before the assignment overwrites the old name; a new grid point alone signals
    // nothing.
    const bool renamed = m_place.name != place.name;
    m_place = place;
    if (renamed)
        Q_EMIT cityNameChanged();
}

void ForecastState::removeHeaderBand()
{
    if (m_advRemoved)
        return;
    m_advRemoved = true;
    Q_EMIT advRemovedChanged();
}

void ForecastState::setPictureUrlTemplate(const QString &pictureUrlTemplate)
{
    m_pictureUrlTemplate = pictureUrlTemplate;
}
