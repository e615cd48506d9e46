/*
 * Decides whether a notice is due and words it, or gives nothing. A newer run is judged without
 * any state; rain is checked against the pairs already told.
 */
#include "noticerule.h"

#include "forecastwords.h"
#include "placetexts.h"

std::optional<QString> NoticeRule::newRun(
    const DesktopChoices::Values &choices, const City &place, const QString &runStamp)
{
    const std::optional<QDateTime> run = Forecast::runTimeOf(runStamp);
    if (!choices.newRunNotices || !run)
        return std::nullopt;
    return QStringLiteral("Новый прогноз для %1: расчёт %2 UTC")
        .arg(PlaceTexts::placeOf(place.name), run->toString(QStringLiteral("dd.MM HH")));
}

std::optional<QString> NoticeRule::rain(const DesktopChoices::Values &choices, const Forecast &shown,
    const ChartReading &reading, const QDateTime &run, qint64 nowMs)
{
    if (!choices.rainNotices || shown.kept)
        return std::nullopt;
    const std::pair<QString, City> told { shown.runStamp, shown.place };
    if (m_rainTold.contains(told))
        return std::nullopt;
    const QString rain = ForecastWords::rainWithin(reading, run, nowMs, rainAheadMs);
    if (rain.isEmpty())
        return std::nullopt;
    // Stored only once there is rain to tell, so a dry answer leaves the pair open: with rain from
    // 15:00, a reading at 10:00 looks ahead to 13:00 and tells nothing, and one at 13:00 still
    // can.
    m_rainTold.append(told);
    return shown.place.name + QStringLiteral(": ") + rain;
}
