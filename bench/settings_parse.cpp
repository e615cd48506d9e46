// The cost of reading a settings file's members in their order, for files far larger than the
// application ever writes: the largest one it reads (64 KiB), 40,000 members, and 1 MB.
//
//   bench_settings_parse [--runs N]
//
// Prints the median, minimum and maximum wall-clock time of N runs per file.

#include "preferencesstore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

// A settings text of `members` short members, every tenth repeating an earlier name.
QByteArray settingsText(int members)
{
    QByteArray text = "{";
    for (int i = 0; i < members; ++i)
        text += "\"m" + QByteArray::number(i % 10 == 9 ? i - 9 : i) + "\":" + QByteArray::number(i) + ',';
    text.back() = '}';
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        { QStringLiteral("runs"), QStringLiteral("Runs per file."), QStringLiteral("N"), QStringLiteral("7") });
    parser.process(application);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    for (const int members : { 4'500, 40'000, 70'000 }) {
        const QByteArray text = settingsText(members);
        QList<double> times;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const auto parsed = PreferencesStore::parse(text);
            times.append(double(timer.nsecsElapsed()) / 1e6);
            if (!parsed)
                return 1;
        }
        std::sort(times.begin(), times.end());
        std::printf("%6d members, %7lld bytes: median %8.1f ms, min %8.1f ms, max %8.1f ms\n", members,
            qlonglong(text.size()), times.at(times.size() / 2), times.first(), times.last());
    }
    return 0;
}
