// Where a start takes the OpenGL renderer's name from: the answer remembered for this machine, or
// a probe, started only when there is none, whose answer the next start then takes.
#include "renderersource.h"

#include "logcapture.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(RendererMemory::Answer)

namespace {

const QString probed = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");

// Stands for the forked probe: answers at once (or, told so, gives no answer in time), and counts
// how often one was started.
struct CountingProbe {
    int started = 0;
    bool timesOut = false;

    RendererSource::StartProbe start()
    {
        return [this] {
            ++started;
            return [this]() -> std::optional<RendererMemory::Answer> {
                if (timesOut)
                    return std::nullopt;
                return RendererMemory::Answer(probed);
            };
        };
    }
};

} // namespace

class TestRendererSource : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path() const { return m_dir.filePath(QStringLiteral("cache/opengl-renderer.txt")); }
    static QByteArray thisKey() { return RendererMemory::key(QProcessEnvironment(), {}); }
    RendererMemory memory() const { return { path(), thisKey() }; }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    void aStart_data()
    {
        // What the file holds before the start; nothing when there is none.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("probes");
        QTest::addColumn<RendererMemory::Answer>("renderer");

        QTest::newRow("first start") << QByteArray() << true << RendererMemory::Answer(probed);
        QTest::newRow("remembered") << thisKey() + "renderer Remembered GPU\n"
                                    << false << RendererMemory::Answer(u"Remembered GPU"_qs);
        QTest::newRow("remembered: no OpenGL") << thisKey() + "no OpenGL\n" << false << RendererMemory::Answer();
        QTest::newRow("set-up changed") << RendererMemory::key(QProcessEnvironment(), { m_dir.path() })
                + "renderer Remembered GPU\n"
                                        << true << RendererMemory::Answer(probed);
        QTest::newRow("damaged") << thisKey() + "renderer Remem" << true << RendererMemory::Answer(probed);
    }

    // The probe starts as the source is made (while main() has one thread) or not at all, and
    // whatever this start took, the next one takes without a probe.
    void aStart()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, probes);
        QFETCH(RendererMemory::Answer, renderer);
        if (!file.isNull())
            writeFile(path(), file);

        CountingProbe probe;
        RendererSource source(memory(), probe.start());
        QCOMPARE(probe.started, probes ? 1 : 0);
        QCOMPARE(source.renderer(), renderer);
        QCOMPARE(probe.started, probes ? 1 : 0);

        CountingProbe next;
        RendererSource nextSource(memory(), next.start());
        QCOMPARE(nextSource.renderer(), renderer);
        QCOMPARE(next.started, 0);
    }

    // A driver that was slow at one start is asked again at the next: nothing is remembered.
    void aProbeWithoutAnAnswerInTime()
    {
        CountingProbe probe;
        probe.timesOut = true;
        RendererSource source(memory(), probe.start());
        QCOMPARE(source.renderer(), RendererMemory::Answer());
        QVERIFY(!memory().recall());

        probe.timesOut = false;
        RendererSource nextSource(memory(), probe.start());
        QCOMPARE(nextSource.renderer(), RendererMemory::Answer(probed));
        QCOMPARE(probe.started, 2);
    }

    // A cache folder that cannot be written costs a probe at every start, and one line each.
    void aFolderThatCannotBeWritten()
    {
        writeFile(m_dir.filePath(QStringLiteral("file")), "not a folder");
        const RendererMemory blocked(m_dir.filePath(QStringLiteral("file/opengl-renderer.txt")), thisKey());
        LogCapture log;
        CountingProbe probe;
        for (int start = 1; start <= 2; ++start) {
            RendererSource source(blocked, probe.start());
            QCOMPARE(source.renderer(), RendererMemory::Answer(probed));
            QCOMPARE(probe.started, start);
            QCOMPARE(
                log.linesStartingWith(QStringLiteral("-> WARNING: the OpenGL renderer cannot be remembered")).size(),
                start);
        }
    }
};

QTEST_GUILESS_MAIN(TestRendererSource)
#include "tst_renderersource.moc"
