/*
 * Stores what later loads ask for, and signals only real changes.
 */
#include "forecaststate.h"

ForecastState::ForecastState(QString pictureUrlTemplate, QObject *parent)
    : QObject(parent)
    , m_pictureUrlTemplate(std::move(pictureUrlTemplate))
{
}

void ForecastState::setPlace(const City &place)
{
    m_cityRow = place.row;
    m_cityCol = place.col;
    // Row and column are already stored here, so a place with the same name but another grid point
    // still takes effect, without a signal.
    if (m_cityName == place.name)
        return;
    m_cityName = place.name;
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
