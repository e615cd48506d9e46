/*
 * Builds the Russian lines about a forecast from its run stamp, its loading time and the kind of a
 * fault. The line under the heading and the message about a failed load both write the run through
 * runText, whose empty result makes each of them drop its run part. The longer failure message is
 * the short one with more text put after it.
 */
#include "forecasttexts.h"

#include "localtime.h"

#include <QDateTime>

namespace {

// The model run as people write it: «15.12.2026 06 UTC»; empty when the stamp names no run.
QString runText(const QString &runStamp)
{
    const std::optional<QDateTime> run = Forecast::runTimeOf(runStamp);
    return run ? run->toString(QStringLiteral("dd.MM.yyyy HH 'UTC'")) : QString();
}

} // namespace

QString ForecastTexts::runLine(const Forecast &shown)
{
    if (shown.image.isNull())
        return {};
    // Tested before the run is looked at, so a kept chart's line names no run. It gives the date
    // of loading too, which the line of a fresh chart leaves out.
    if (shown.kept)
        return QStringLiteral("сохранённый прогноз, ") + loadedOn(shown.loadedAtMs);
    const QString loadedText = LocalTime::at(shown.loadedAtMs).toString(QStringLiteral("'загружен в 'HH:mm"));
    const QString run = runText(shown.runStamp);
    return run.isEmpty() ? loadedText : QStringLiteral("Расчёт %1 · %2").arg(run, loadedText);
}

QString ForecastTexts::loadedOn(qint64 loadedAtMs)
{
    return LocalTime::at(loadedAtMs).toString(QStringLiteral("'загружен 'dd.MM' в 'HH:mm"));
}

QString ForecastTexts::failureReason(const Fault &fault)
{
    switch (fault.kind) {
    case Fault::Kind::Unreachable:
        return QStringLiteral("Нет связи с сервером прогноза");
    case Fault::Kind::Silent:
        return QStringLiteral("Сервер прогноза не ответил вовремя");
    case Fault::Kind::Untrusted:
        return QStringLiteral("Сертификат сервера прогноза не заслуживает доверия");
    case Fault::Kind::Status:
        return QStringLiteral("Сервер прогноза ответил ошибкой %1").arg(fault.status);
    case Fault::Kind::Unusable:
        return QStringLiteral("Сервер прогноза прислал не график");
    case Fault::Kind::NoRun:
        return QStringLiteral("На странице прогноза не указан расчёт модели");
    case Fault::Kind::Other:
        // Goes on to the general sentence below. With no default label, a compiler can warn when a
        // new kind has no case here.
        break;
    }
    return QStringLiteral("Прогноз не загрузился");
}

QString ForecastTexts::failureReason(const Fault &fault, const Forecast &kept)
{
    const QString run = runText(kept.runStamp);
    // The short texts end without a full stop because this one adds it: «Сервер прогноза не
    // ответил вовремя. Показан сохранённый прогноз, расчёт 15.12.2026 06 UTC».
    return failureReason(fault) + QStringLiteral(". Показан сохранённый прогноз")
        + (run.isEmpty() ? QString() : QStringLiteral(", расчёт ") + run);
}
