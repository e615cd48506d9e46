#include "windowplacement.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("sub/window.json")); }

    void writePlacement(const QByteArray &json)
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("sub")));
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

private Q_SLOTS:
    void init() { QFile::remove(path()); }

    void theWindowComesBackWhereItWas()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect placed(screen.topLeft() + QPoint(30, 40), QSize(500, 300));
        {
            QWindow window;
            WindowPlacement placement(path());
            placement.restore(&window);
            window.setGeometry(placed);
            placement.save();
        }
        QWindow window;
        WindowPlacement placement(path());
        placement.restore(&window);
        QCOMPARE(window.geometry(), placed);
        QCOMPARE(window.windowStates(), Qt::WindowNoState);
    }

    void restoredPlacements_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("positioned");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("on screen") << QByteArray(R"({"x":10,"y":20,"width":400,"height":300,"maximized":false})") << true << QSize(400, 300) << false;
        QTest::newRow("off every screen") << QByteArray(R"({"x":-9000,"y":20,"width":400,"height":300,"maximized":false})") << false << QSize(400, 300) << false;
        QTest::newRow("title bar above the screens") << QByteArray(R"({"x":10,"y":-500,"width":400,"height":300})") << false << QSize(400, 300) << false;
        QTest::newRow("maximised") << QByteArray(R"({"x":10,"y":20,"width":400,"height":300,"maximized":true})") << true << QSize(400, 300) << true;
        QTest::newRow("no size") << QByteArray(R"({"x":10,"y":20})") << false << QSize(123, 45) << false;
        QTest::newRow("not JSON") << QByteArray("{") << false << QSize(123, 45) << false;
    }

    void restoredPlacements()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, positioned);
        QFETCH(QSize, size);
        QFETCH(bool, maximized);
        writePlacement(json);
        QWindow window;
        window.setGeometry(QRect(QPoint(7, 9), QSize(123, 45)));
        WindowPlacement placement(path());
        placement.restore(&window);
        QCOMPARE(window.size(), size);
        QCOMPARE(window.position() == QPoint(10, 20), positioned);
        QCOMPARE(window.windowStates().testFlag(Qt::WindowMaximized), maximized);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
