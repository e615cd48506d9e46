// The cost of the city dialog's search over the whole gazetteer: the time of find() for each
// keystroke of some names typed letter by letter (and of coordinates), the gazetteer's load, and
// the memory it holds once loaded.
//
//   bench_place_search [--runs N]
//
// Prints the median, minimum and maximum wall-clock time of N runs per text, then the summary
// lines that scripts/bench reads: every keystroke's time, the load's time, and the resident
// memory (/proc/self/status) before the first load and after it, all of it and the anonymous
// part alone (the rest is pages mapped from files: libgeonames' data and the code of the
// libraries it wakes).

#include "gazetteer.h"
#include "placesearch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct Times {
    double median;
    double min;
    double max;
};

Times summary(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return { times.at(times.size() / 2), times.first(), times.last() };
}

QList<double> timed(int runs, const std::function<void()> &work)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

// A line of /proc/self/status in kB, such as "VmRSS:     1234 kB".
qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    qFatal("/proc/self/status has no %s", field);
}

// Every keystroke of each text as it is typed, from the search's shortest text on.
QStringList keystrokes()
{
    QStringList texts;
    for (const QString &typed : { QStringLiteral("Гданьск"), QStringLiteral("Kaliningrad"), QStringLiteral("Łódź"),
             QStringLiteral("Новогрудок"), QStringLiteral("берлин"), QStringLiteral("54.71 20.45") }) {
        for (qsizetype length = PlaceSearch::minimumLength; length <= typed.size(); ++length)
            texts.append(typed.first(length));
    }
    return texts;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Each load's line would bury the table.
    QLoggingCategory::setFilterRules(QStringLiteral("meteogram.*=false"));
    QCommandLineParser parser;
    parser.addOption(
        { QStringLiteral("runs"), QStringLiteral("Runs per text."), QStringLiteral("N"), QStringLiteral("31") });
    parser.process(application);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    const qint64 rssBefore = statusKilobytes("VmRSS:");
    const qint64 anonymousBefore = statusKilobytes("RssAnon:");
    QElapsedTimer loading;
    loading.start();
    std::shared_ptr<const Gazetteer> gazetteer = Gazetteer::load();
    const double firstLoad = double(loading.nsecsElapsed()) / 1e6;
    const qint64 rssAfter = statusKilobytes("VmRSS:");
    const qint64 anonymousAfter = statusKilobytes("RssAnon:");
    const qsizetype towns = gazetteer->towns().size();

    PlaceSearch search({ City { QStringLiteral("Калининград"), { 339, 241 } } });
    search.setGazetteer(gazetteer);
    std::printf("%-28s %7s %9s %9s %9s   (ms)\n", "text", "found", "median", "min", "max");
    QList<double> everyKeystroke;
    for (const QString &text : keystrokes()) {
        qsizetype found = 0;
        const QList<double> times = timed(runs, [&] { found = search.find(text).size(); });
        everyKeystroke.append(times);
        const Times t = summary(times);
        std::printf("%-28s %7lld %9.3f %9.3f %9.3f\n", qPrintable(QLatin1Char('"') + text + QLatin1Char('"')),
            qlonglong(found), t.median, t.min, t.max);
    }
    // Later loads find libgeonames' data in memory already: they time the work of the load alone.
    const Times load = summary(timed(runs, [&] { gazetteer = Gazetteer::load(); }));

    const Times keystroke = summary(everyKeystroke);
    std::printf("keystroke: median %.3f min %.3f max %.3f ms over %lld towns\n", keystroke.median, keystroke.min,
        keystroke.max, qlonglong(towns));
    std::printf("load: first %.1f median %.1f min %.1f max %.1f ms\n", firstLoad, load.median, load.min, load.max);
    std::printf("memory: rss %lld anonymous %lld kB added (rss %lld -> %lld kB)\n", qlonglong(rssAfter - rssBefore),
        qlonglong(anonymousAfter - anonymousBefore), qlonglong(rssBefore), qlonglong(rssAfter));
    return 0;
}
