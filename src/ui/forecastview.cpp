/*
 * Turns the outcome of a picture load into what the view shows: loading, a chart or a failure. The
 * outcome is stored first and then combined with the shared forecast state, so composing can be
 * repeated when that state changes.
 */
#include "forecastview.h"

#include "forecaststate.h"
#include "log.h"

#include <QLocale>

namespace {
// The height in pixels of the picture's header band.
constexpr qreal headerBandRows = 120.0;
} // namespace

// A request for a chart starts as loading, since there is no image yet.
ForecastView::ForecastView(const ForecastState &state, Status shown, QObject *parent)
    : QObject(parent), m_state(state), m_status(shown == Status::Failed ? Status::Failed : Status::Loading)
{
}

void ForecastView::complete(const Expected<DisplayImage> &outcome)
{
    m_outcome = outcome;
    compose();
}

void ForecastView::compose()
{
    if (!m_outcome)
        return;
    if (m_outcome->isOk() && m_state.updateInfo) {
        m_image = m_outcome->value();
        m_verticalAmendment = verticalAmendmentFor(m_state.advRemoved, m_state.pictureHeight);
        debugPrintEx(lcPicture, QStringLiteral("-> verticalAmendment = ") + shortestDecimal(m_verticalAmendment));
        m_maskAsset = maskFor(m_state.pictureWidth);
        debugPrintEx(lcPicture, QStringLiteral("-> Mask: ") + m_maskAsset);
        m_status = Status::Chart;
    } else {
        // A good picture without update info keeps loading until a later compose() finds it; a
        // failed load shows as failed either way.
        m_status = m_outcome->isOk() ? Status::Loading : Status::Failed;
    }
    Q_EMIT composed();
}

QString ForecastView::maskFor(int pictureWidth)
{
    switch (pictureWidth) {
    case 540:
        return QStringLiteral("assets/images/mgram_mask_540.png");
    case 630:
        return QStringLiteral("assets/images/mgram_mask_630.png");
    default:
        return QStringLiteral("assets/images/transp_mask.png");
    }
}

// A picture 600 pixels high gives 600 / 120 = 5.0, or 0.0 once the band is removed.
qreal ForecastView::verticalAmendmentFor(bool advRemoved, int pictureHeight)
{
    return advRemoved ? 0.0 : pictureHeight / headerBandRows;
}

QString ForecastView::shortestDecimal(qreal value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Whole numbers gain a decimal, 5 becoming "5.0"; exponent forms, infinities and NaN stay as
    // they are.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}
