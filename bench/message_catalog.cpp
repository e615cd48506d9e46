// The cost of reading a message catalogue (the gazetteer's Russian names): the one libgeonames
// ships, and catalogues made to cost as much as their size lets them: many entries sharing one
// 8 MiB string, and as many entries as fit, each with strings of their own.
//
//   bench_message_catalog [--runs N]
//
// Prints one line per catalogue: the median, minimum and maximum wall-clock time of N reads
// (parsing the bytes and looking up the first hundred messages, as the gazetteer looks up its
// towns).

#include "messagecatalog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

namespace {

constexpr quint32 magic = 0x950412de;
constexpr quint32 headerBytes = 20;

struct Entry {
    quint32 messageOffset;
    quint32 messageLength;
    quint32 translationOffset;
    quint32 translationLength;
};

// A little-endian catalogue of these entries over these string bytes, which follow the header
// and the two tables.
QByteArray catalogue(const QList<Entry> &entries, const QByteArray &strings)
{
    const auto count = quint32(entries.size());
    const quint32 originals = headerBytes;
    const quint32 translations = originals + 8 * count;
    const quint32 stringsAt = translations + 8 * count;
    QByteArray bytes(qsizetype(stringsAt), '\0');
    const auto put = [&](quint32 at, quint32 number) { qToLittleEndian(number, bytes.data() + at); };
    put(0, magic);
    put(8, count);
    put(12, originals);
    put(16, translations);
    for (quint32 i = 0; i < count; ++i) {
        const Entry &entry = entries.at(i);
        put(originals + 8 * i, entry.messageLength);
        put(originals + 8 * i + 4, stringsAt + entry.messageOffset);
        put(translations + 8 * i, entry.translationLength);
        put(translations + 8 * i + 4, stringsAt + entry.translationOffset);
    }
    return bytes + strings;
}

// 50000 entries whose translations are all the same 8 MiB of text without a NUL; their messages
// are that text too, or numbers ("0000000", "0000001", ...: sorted, as gettext writes them).
QByteArray sharedString(bool sharedMessages)
{
    constexpr quint32 count = 50'000;
    constexpr quint32 digits = 7;
    const QByteArray shared(8 << 20, 'x');
    QByteArray strings = shared;
    QList<Entry> entries;
    for (quint32 i = 0; i < count; ++i) {
        if (sharedMessages) {
            entries.append({ 0, quint32(shared.size()), 0, quint32(shared.size()) });
            continue;
        }
        entries.append({ quint32(strings.size()), digits, 0, quint32(shared.size()) });
        strings += QByteArray::number(i).rightJustified(digits, '0');
    }
    return catalogue(entries, strings);
}

// As many entries as a catalogue the reader takes (16 MiB) holds, each message and translation
// a different `length` bytes of one run of letters without a NUL.
QByteArray ownStrings(quint32 length)
{
    const quint32 count = (quint32(MessageCatalog::maxFileBytes) - headerBytes - length) / 17;
    QByteArray strings(qsizetype(count + length), '\0');
    quint32 state = 4711;
    for (char &letter : strings) {
        state = state * 1'103'515'245 + 12'345;
        letter = char('a' + (state >> 16) % 26);
    }
    QList<Entry> entries;
    for (quint32 i = 0; i < count; ++i)
        entries.append({ i, length, i, length });
    return catalogue(entries, strings);
}

QByteArray installedCatalogue()
{
    QFile file(QStringLiteral("/usr/share/locale/ru/LC_MESSAGES/geonames.mo"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first hundred messages of the catalogue, as the gazetteer would ask for its towns' names.
QList<QByteArray> firstMessages(const QByteArray &bytes)
{
    QList<QByteArray> messages;
    const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + 8);
    const quint32 originals = qFromLittleEndian<quint32>(bytes.constData() + 12);
    for (quint32 i = 0; i < std::min<quint32>(count, 100); ++i) {
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + originals + 8 * i);
        const quint32 offset = qFromLittleEndian<quint32>(bytes.constData() + originals + 8 * i + 4);
        messages.append(bytes.mid(offset, length));
    }
    return messages;
}

void report(const QString &name, const QByteArray &bytes, int runs)
{
    if (bytes.isEmpty())
        return (void)std::printf("catalogue %s: not on this machine\n", qPrintable(name));
    const QList<QByteArray> messages = firstMessages(bytes);
    QList<double> times;
    qsizetype translated = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const Expected<MessageCatalog> read = MessageCatalog::parse(bytes);
        translated = 0;
        for (const QByteArray &message : messages)
            translated += read.isOk() && read.value().translation(message).has_value();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("catalogue %s (%lld bytes, %lld of %lld looked up translated): median %.1f min %.1f max %.1f ms\n",
        qPrintable(name), qlonglong(bytes.size()), qlonglong(translated), qlonglong(messages.size()),
        times.at(times.size() / 2), times.first(), times.last());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        { QStringLiteral("runs"), QStringLiteral("Reads per catalogue."), QStringLiteral("N"), QStringLiteral("5") });
    parser.process(application);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    report(QStringLiteral("libgeonames' Russian names"), installedCatalogue(), runs);
    report(QStringLiteral("50000 entries, each message and translation one 8 MiB string"), sharedString(true), runs);
    report(QStringLiteral("50000 numbered entries sharing one 8 MiB translation"), sharedString(false), runs);
    for (const quint32 length : { 80, int(MessageCatalog::maxStringBytes) }) {
        const QByteArray bytes = ownStrings(length);
        report(QStringLiteral("%1 entries, each with strings of its own of %2 bytes")
                   .arg(QString::number(qFromLittleEndian<quint32>(bytes.constData() + 8)))
                   .arg(length),
            bytes, runs);
    }
    return 0;
}
