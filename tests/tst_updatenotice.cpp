/*
 * Feeds an UpdateNotice one JSON document per data row and checks the two things done with it.
 * applyRemoteSettings() may replace the picture URL template held in ForecastState, and
 * checkForNewVersion() compares build numbers and reports news through a callback. Both tests hand
 * over the document first and start the log capture after it, then compare the logged lines with
 * the whole expected list, so an extra line fails a row just as a missing one does.
 */
#include "forecaststate.h"
#include "logcapture.h"
#include "updatenotice.h"

#include <QTest>

namespace {

// The template each state starts with. A row that expects it back shows that the document left the
// template alone.
const QString builtIn = QStringLiteral("http://service/mgram_pict.php?row=%row%&col=%col%");
const QString warning = QStringLiteral("-> WARNING: Information about updates is currently unavailable ...");

// The notice with the document's text arrived, or with none when the text is null.
void receive(UpdateNotice &notice, const QByteArray &json)
{
    // QByteArray() is null but QByteArray("{}") is not, so the "no document" rows leave the notice
    // as constructed.
    if (!json.isNull())
        notice.receive(QString::fromUtf8(json));
}

} // namespace

class TestUpdateNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void remoteSettings_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("pictureUrlTemplate");
        // The return value expected from applyRemoteSettings().
        QTest::addColumn<bool>("checkQueued");
        QTest::addColumn<QStringList>("log");
        const QString replaced = QStringLiteral("https://mirror/p.php?%ntype%%fdate%%row%%col%%lang%%dummy%");
        QTest::newRow("\"true\" with a url")
            << ("{\"update_url\":\"true\",\"url\":\"" + replaced.toUtf8() + "\"}") << replaced << true
            << QStringList { QStringLiteral("-> New URL: ") + replaced };
        // The url is taken for the exact string "true". A JSON true or "True" leaves the built-in
        // template, logs nothing and still returns true.
        QTest::newRow("the literal true")
            << QByteArray(R"({"update_url":true,"url":"x"})") << builtIn << true << QStringList {};
        QTest::newRow("\"True\"") << QByteArray(R"({"update_url":"True","url":"x"})") << builtIn << true
                                  << QStringList {};
        QTest::newRow("no update_url") << QByteArray(R"({"url":"x"})") << builtIn << true << QStringList {};
        QTest::newRow("empty document") << QByteArray("{}") << builtIn << true << QStringList {};
        QTest::newRow("no document") << QByteArray() << builtIn << true << QStringList {};
        QTest::newRow("a login page, taken as empty") << QByteArray("<html>") << builtIn << true << QStringList {};
        const QStringList urlError { QStringLiteral(
            "Unhandled error: the update-info document's \"url\" is not a string") };
        // Once update_url is "true", a usable url is required. Without one the template stays, the
        // call returns false and one error is logged.
        QTest::newRow("url missing") << QByteArray(R"({"update_url":"true"})") << builtIn << false << urlError;
        QTest::newRow("url a number") << QByteArray(R"({"update_url":"true","url":5})") << builtIn << false << urlError;
    }

    void remoteSettings()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, pictureUrlTemplate);
        QFETCH(bool, checkQueued);
        QFETCH(QStringList, log);
        ForecastState state(builtIn);
        UpdateNotice notice(state);
        receive(notice, json);
        LogCapture capture;
        QCOMPARE(notice.applyRemoteSettings(), checkQueued);
        QCOMPARE(state.pictureUrlTemplate(), pictureUrlTemplate);
        QCOMPARE(capture.lines(), log);
    }

    void newVersionCheck_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("installed");
        // What the callback returns: whether there was a home screen to show the news on.
        QTest::addColumn<bool>("frameThere");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("same build") << QByteArray(R"({"build":"41"})") << "41" << true << false << QStringList {};
        QTest::newRow("one newer") << QByteArray(R"({"build":"42"})") << "41" << true << true << QStringList {};
        QTest::newRow("installed newer") << QByteArray(R"({"build":"40"})") << "41" << true << false << QStringList {};
        QTest::newRow("newer, no home screen")
            << QByteArray(R"({"build":"42"})") << "41" << false << false << QStringList { warning };
        // The build has to be a string of digits: the number 42 is refused with a warning,
        // although it is above 41.
        QTest::newRow("a JSON number") << QByteArray(R"({"build":42})") << "41" << true << false
                                       << QStringList { warning };
        QTest::newRow("not digits") << QByteArray(R"({"build":"4x2"})") << "41" << true << false
                                    << QStringList { warning };
        QTest::newRow("installed not a number")
            << QByteArray(R"({"build":"42"})") << "Unknown" << true << false << QStringList { warning };
        QTest::newRow("installed empty") << QByteArray(R"({"build":"42"})") << "" << true << false
                                         << QStringList { warning };
        QTest::newRow("empty document") << QByteArray("{}") << "41" << true << false << QStringList { warning };
        // Having received nothing is silent, whereas the empty document one row up warns.
        QTest::newRow("no document") << QByteArray() << "41" << true << false << QStringList {};
    }

    void newVersionCheck()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, installed);
        QFETCH(bool, frameThere);
        QFETCH(bool, shown);
        QFETCH(QStringList, log);
        ForecastState state(builtIn);
        UpdateNotice notice(state);
        receive(notice, json);
        LogCapture capture;
        int shows = 0;
        notice.checkForNewVersion(installed, [&] {
            ++shows;
            return frameThere;
        });
        // A row with a frame and shown false demands that the callback was not called at all.
        // Without a frame this comparison is false either way, and the warning in the log tells
        // the outcome.
        QCOMPARE(shows > 0 && frameThere, shown);
        QCOMPARE(capture.lines(), log);
    }
};

QTEST_GUILESS_MAIN(TestUpdateNotice)
#include "tst_updatenotice.moc"
