/*
 * Settles what a forecast's place shows from a load's outcome, the update-info document and a kept
 * chart. complete() stores the outcome, and compose() turns it, together with the document or the
 * end of the wait for it, into a status. A fresh chart and a kept one both go through place(),
 * which sets picture, values, mask and band offset together. The QML properties share the one
 * signal composed(), so it is emitted only after the fields are set.
 */
#include "forecastview.h"

#include "displayimageprovider.h"
#include "forecastload.h"
#include "forecaststate.h"
#include "forecasttexts.h"
#include "imageex.h"
#include "log.h"
#include "updatenotice.h"

#include <QLocale>

// A previous `Chart` starts as `Loading`, since this view holds no picture yet; only `Failed`
// carries over.
ForecastView::ForecastView(const ForecastState &state, const UpdateNotice &updateNotice, Status shown, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_updateNotice(updateNotice)
    , m_status(shown == Status::Failed ? Status::Failed : Status::Loading)
{
    connect(&m_values, &ChartValues::changed, this, &ForecastView::valuesRead);
    m_updateInfoWait.setSingleShot(true);
    m_updateInfoWait.setInterval(updateInfoWait);
    // Giving up is final for this view: the flag is not cleared again, so later compositions show
    // the chart with or without the document.
    connect(&m_updateInfoWait, &QTimer::timeout, this, [this] {
        m_updateInfoGivenUp = true;
        compose();
    });
}

void ForecastView::giveWay()
{
    if (m_load)
        m_load->replace();
}

// The outcome has to be stored before compose(), which does nothing without one.
void ForecastView::complete(const Expected<Forecast> &outcome)
{
    m_outcome = outcome;
    // A silent update-info server would hold the chart back for the whole of its time limits.
    if (outcome.isOk() && !m_updateNotice.updateInfo())
        m_updateInfoWait.start();
    compose();
}

void ForecastView::compose()
{
    // While the load runs there is nothing to compose, and a kept chart already shown stays
    // untouched.
    if (!m_outcome)
        return;
    if (m_outcome->isOk() && (m_updateNotice.updateInfo() || m_updateInfoGivenUp)) {
        // When the document came within the wait, this keeps the timeout from composing a second
        // time.
        m_updateInfoWait.stop();
        place(m_outcome->value());
        debugPrintEx(lcPicture, QStringLiteral("-> verticalAmendment = ") + shortestDecimal(m_verticalAmendment));
        debugPrintEx(lcPicture, QStringLiteral("-> Mask: ") + m_maskAsset);
        m_status = Status::Chart;
    } else {
        // A good picture still waiting for the document counts as loading. m_shown is not touched
        // here, so a kept chart stays on screen under either status.
        m_status = m_outcome->isOk() ? Status::Loading : Status::Failed;
    }
    Q_EMIT composed();
}

void ForecastView::showKept(const Forecast &kept)
{
    // This load's own chart wins over a kept one that arrives after it.
    if (m_status == Status::Chart)
        return;
    // The status stays as it is: chartShown() becomes true while status() still says `Loading` or
    // `Failed`.
    place(kept);
    debugPrintEx(lcPicture, QStringLiteral("-> Kept chart shown: run ") + loggable(kept.runStamp));
    Q_EMIT composed();
}

QUrl ForecastView::image() const
{
    return DisplayImageProvider::source(m_shown.image);
}

void ForecastView::place(const Forecast &forecast)
{
    // Compared before m_shown is overwritten. The values are read again only for another picture,
    // while the offset and the mask are worked out each time, because the band's state can change
    // under the same picture.
    const bool another = m_shown.image.id() != forecast.image.id();
    m_shown = forecast;
    if (another)
        m_values.read(m_shown.image, m_shown.runStamp);
    m_verticalAmendment = verticalAmendmentFor(m_state.advRemoved(), m_shown.pictureSize.height());
    m_maskAsset = maskFor(m_shown.pictureSize.width());
}

QString ForecastView::runLine() const
{
    return ForecastTexts::runLine(m_shown);
}

QString ForecastView::maskFor(int pictureWidth)
{
    // Only these exact widths have a mask of their own: a picture 541 wide gets the transparent
    // one.
    switch (pictureWidth) {
    case 540:
        return QStringLiteral("assets/images/mgram_mask_540.png");
    case 630:
        return QStringLiteral("assets/images/mgram_mask_630.png");
    default:
        return QStringLiteral("assets/images/transp_mask.png");
    }
}

qreal ForecastView::verticalAmendmentFor(bool advRemoved, int pictureHeight)
{
    // The cast makes this a floating-point division, so the offset keeps its fraction.
    return advRemoved ? 0.0 : pictureHeight / qreal(ImageEx::headerBandRows);
}

QString ForecastView::shortestDecimal(qreal value)
{
    // 12 comes out as "12" and becomes "12.0"; 0.5 stays "0.5", and 1e+20 is left alone because of
    // its exponent. Infinity and NaN get no fraction either.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}
