// The OpenGL renderer's remembered answer: what the file gives back, what counts as nothing
// remembered, and what in the machine's set-up makes a start ask again.
#include "renderermemory.h"

#include "logcapture.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

// Lets Answer serve as a test data column and be fetched by QFETCH. The macro has to stand outside
// any namespace and before the first such use.
Q_DECLARE_METATYPE(RendererMemory::Answer)

namespace {

// A file's modification time set, to the second.
void setModified(const QString &path, time_t seconds)
{
    // The first entry is the access time, left as it is; the second is the modification time, with
    // its nanoseconds set to zero so that equal seconds mean equal times.
    const timespec times[2] = { { 0, UTIME_OMIT }, { seconds, 0 } };
    // A failure here returns from this helper only: the test is marked as failed, but its caller
    // runs on.
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

class TestRendererMemory : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run, so what a test leaves in it is still there for the next
    // unless init() removes it.
    QTemporaryDir m_dir;

    // No test makes the cache folder before the first remember(), which therefore has to create
    // it.
    QString path() const { return m_dir.filePath(QStringLiteral("cache/opengl-renderer.txt")); }
    // A key from an empty environment and no library folders, so that separate calls agree
    // whatever the machine's variables are.
    static QByteArray someKey() { return RendererMemory::key(QProcessEnvironment(), {}); }

private Q_SLOTS:
    // The result is ignored, since before the first test there is no file to remove.
    void init() { QFile::remove(path()); }

    void theAnswerComesBack_data()
    {
        QTest::addColumn<RendererMemory::Answer>("renderer");
        QTest::newRow("software rasteriser") << RendererMemory::Answer(u"llvmpipe (LLVM 15.0.6, 256 bits)"_qs);
        // No renderer is an answer in its own right: it must come back as remembered, not as a
        // file that holds nothing.
        QTest::newRow("no OpenGL") << RendererMemory::Answer();
        // Nothing a driver says can end the answer's line early or be taken for an escape.
        QTest::newRow("line break") << RendererMemory::Answer(u"llvmpipe\nrenderer other"_qs);
        // The three characters %0A must come back as they are, not as a line break, so the percent
        // sign needs escaping too.
        QTest::newRow("escape character") << RendererMemory::Answer(u"GPU %0A 100%"_qs);
        QTest::newRow("not ASCII") << RendererMemory::Answer(u"Графика ™"_qs);
    }

    void theAnswerComesBack()
    {
        QFETCH(RendererMemory::Answer, renderer);
        // Writing and reading use separate objects, so the answer has to pass through the file.
        RendererMemory(path(), someKey()).remember(renderer);
        // The outer optional says whether anything was remembered, the inner Answer which renderer
        // it was, if any. For "no OpenGL" the outer one is set and the inner one empty.
        const std::optional<RendererMemory::Answer> recalled = RendererMemory(path(), someKey()).recall();
        QVERIFY(recalled);
        QCOMPARE(*recalled, renderer);
        QCOMPARE(modeOf(path()), 0600);
    }

    void nothingIsRemembered_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray key = someKey();
        // Straight after the key this line would be a valid answer; most rows below spoil one
        // thing about that pair.
        const QByteArray answer = QByteArrayLiteral("renderer Mesa Intel(R) UHD Graphics 620\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut in the key") << key.left(key.size() / 2);
        QTest::newRow("the key alone") << key;
        QTest::newRow("cut in the answer") << key + answer.chopped(5);
        // The name is complete here, but only the line end proves that the write was not cut
        // short.
        QTest::newRow("answer without its line end") << key + answer.chopped(1);
        QTest::newRow("two answers") << key + answer + answer;
        QTest::newRow("empty name") << key + QByteArrayLiteral("renderer \n");
        QTest::newRow("unknown answer") << key + QByteArrayLiteral("OpenGL\n");
        QTest::newRow("another key") << RendererMemory::key(QProcessEnvironment(), { m_dir.path() }) + answer;
        // Turns a version such as 1.2 into 0.1.2. This relies on the key having a line that starts
        // with "version " and is not its first; otherwise the content would stay valid and the row
        // would fail.
        QTest::newRow("another version") << QByteArray(key).replace(
                                                QByteArrayLiteral("\nversion "), QByteArrayLiteral("\nversion 0."))
                + answer;
        // The size is given because the literal holds zero bytes, at the first of which the text
        // would otherwise end.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        // The right key at the start and a valid answer at the end do not help when 300 KiB stand
        // between them.
        QTest::newRow("larger than any key") << key + QByteArray(300 * 1024, 'x') + answer;
    }

    // A file this class did not write whole is none of its answers, and is replaced by the next.
    void nothingIsRemembered()
    {
        QFETCH(QByteArray, content);
        writeFile(path(), content);
        const RendererMemory memory(path(), someKey());
        QVERIFY(!memory.recall());

        memory.remember(u"llvmpipe"_qs);
        // The same object that just found nothing is asked again, so an earlier miss must not
        // stick.
        QCOMPARE(memory.recall(), std::optional(RendererMemory::Answer(u"llvmpipe"_qs)));
    }

    void nothingIsRememberedInAFifo()
    {
        // Opening a FIFO for reading normally blocks until a writer comes, so a plain open in
        // recall() would hang here.
        placeIrregularFile(path(), QStringLiteral("fifo"));
        QVERIFY(!RendererMemory(path(), someKey()).recall());
    }

    // The start still goes on, with one line that says why the next one asks again.
    void aFolderThatCannotBeWritten()
    {
        // A plain file where a folder is needed makes the write fail even for root, whom
        // permission bits would not stop.
        writeFile(m_dir.filePath(QStringLiteral("file")), "not a folder");
        const QString blocked = m_dir.filePath(QStringLiteral("file/opengl-renderer.txt"));
        LogCapture log;
        const RendererMemory memory(blocked, someKey());
        memory.remember(u"llvmpipe"_qs);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().startsWith("-> WARNING: the OpenGL renderer cannot be remembered in " + blocked
                     + ", the next start asks again: "),
            qPrintable(log.lines().first()));
        QVERIFY(!memory.recall());
    }

    void whatDecides_data()
    {
        QTest::addColumn<QStringList>("variables");
        // What happens to the driver's files: "grows", "touched", "vendor library installed",
        // "driver added", "driver removed".
        QTest::addColumn<QString>("files");
        // Whether the key differs after the change, which is what makes a start ask OpenGL again.
        QTest::addColumn<bool>("asksAgain");

        QTest::newRow("nothing changed") << QStringList() << QString() << false;
        // The key must not take in the whole environment, or unrelated changes would cost a new
        // probe.
        QTest::newRow("a variable of no renderer's") << QStringList { "HOME=/elsewhere" } << QString() << false;
        QTest::newRow("another X display") << QStringList { "DISPLAY=:2" } << QString() << true;
        // A name without an equals sign means that the variable is removed, while "DISPLAY=" sets
        // it to an empty value.
        QTest::newRow("no X display") << QStringList { "DISPLAY" } << QString() << true;
        QTest::newRow("an empty X display") << QStringList { "DISPLAY=" } << QString() << true;
        QTest::newRow("a Wayland display") << QStringList { "WAYLAND_DISPLAY=wayland-0" } << QString() << true;
        QTest::newRow("another platform") << QStringList { "QT_QPA_PLATFORM=wayland" } << QString() << true;
        QTest::newRow("software asked of Mesa") << QStringList { "LIBGL_ALWAYS_SOFTWARE=1" } << QString() << true;
        QTest::newRow("another Gallium driver") << QStringList { "GALLIUM_DRIVER=zink" } << QString() << true;
        QTest::newRow("another DRI driver") << QStringList { "MESA_LOADER_DRIVER_OVERRIDE=iris" } << QString() << true;
        QTest::newRow("another GLX vendor") << QStringList { "__GLX_VENDOR_LIBRARY_NAME=nvidia" } << QString() << true;
        QTest::newRow("the other GPU") << QStringList { "DRI_PRIME=1" } << QString() << true;
        QTest::newRow("a dispatch library upgraded") << QStringList() << "grows" << true;
        QTest::newRow("a dispatch library touched") << QStringList() << "touched" << true;
        QTest::newRow("a vendor library installed") << QStringList() << "vendor library installed" << true;
        QTest::newRow("a driver added") << QStringList() << "driver added" << true;
        QTest::newRow("a driver removed") << QStringList() << "driver removed" << true;
    }

    void whatDecides()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, files);
        QFETCH(bool, asksAgain);
        QTemporaryDir libraries;
        QVERIFY(libraries.isValid());
        const QString library = libraries.filePath(QStringLiteral("libGL.so.1"));
        const QString driver = libraries.filePath(QStringLiteral("dri/swrast_dri.so"));
        writeFile(library, "dispatch");
        writeFile(driver, "driver");
        // A fixed time lets the rows below change the library's size and its time separately.
        setModified(library, 1'700'000'000);
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":1"));
        environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/user"));
        const QByteArray before = RendererMemory::key(environment, { libraries.path() });

        for (const QString &variable : variables) {
            if (variable.contains(QLatin1Char('=')))
                environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
            else
                environment.remove(variable);
        }
        // Writing sets a new modification time, so the old one is put back: the size, 18 bytes
        // instead of 8, has to show in the key.
        if (files == QLatin1String("grows")) {
            writeFile(library, "dispatch, upgraded");
            setModified(library, 1'700'000'000);
        } else if (files == QLatin1String("touched")) {
            // The size stays the same and the time moves by one second, the smallest step
            // setModified() can make.
            setModified(library, 1'700'000'001);
        } else if (files == QLatin1String("vendor library installed")) {
            writeFile(libraries.filePath(QStringLiteral("libGLX_nvidia.so.0")), "vendor");
        } else if (files == QLatin1String("driver added")) {
            // This file lies in the dri subfolder, so the key has to look there as well as in the
            // folder it is given.
            writeFile(libraries.filePath(QStringLiteral("dri/zink_dri.so")), "driver");
        } else if (files == QLatin1String("driver removed")) {
            QVERIFY(QFile::remove(driver));
        }
        const QByteArray after = RendererMemory::key(environment, { libraries.path() });
        // One comparison covers both directions: a key that changes when it should not fails just
        // as one that stays the same does.
        QVERIFY2((after != before) == asksAgain, after.constData());
    }

    // Mesa looks for its drivers where LIBGL_DRIVERS_PATH says, and so does the key.
    void driversWhereTheEnvironmentSays()
    {
        QTemporaryDir drivers;
        QVERIFY(drivers.isValid());
        writeFile(drivers.filePath(QStringLiteral("swrast_dri.so")), "driver");
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("LIBGL_DRIVERS_PATH"), drivers.path());
        // No library folders are passed, so only the variable can lead the key to the drivers,
        // which here lie directly in the named folder.
        const QByteArray before = RendererMemory::key(environment, {});
        writeFile(drivers.filePath(QStringLiteral("zink_dri.so")), "driver");
        QVERIFY(RendererMemory::key(environment, {}) != before);
    }

    // The GL libraries that Qt GUI links, as the application's process loads them (this test is a
    // GUI application for that alone): else no driver's change would be seen.
    void theGLLibrariesOfThisProcess()
    {
        const QStringList folders = RendererMemory::glLibraryFolders();
        QVERIFY(!folders.isEmpty());
        // Either library is enough, but it must be in the first folder of the list.
        QVERIFY2(QFile::exists(folders.first() + QStringLiteral("/libGLX.so.0"))
                || QFile::exists(folders.first() + QStringLiteral("/libEGL.so.1")),
            qPrintable(folders.join(u' ')));
    }
};

// Unlike the guiless main, this one starts a platform plugin, so the test needs a display or a
// platform such as offscreen.
QTEST_MAIN(TestRendererMemory)
#include "tst_renderermemory.moc"
