// The toolkit's floor for the start-up, memory and CPU benchmarks: one Material window showing
// the chart picture, the style chosen before the engine exists, as the application chooses it.
//
//   bench_floor PICTURE     PICTURE: a file with the picture's bytes as the service sends them

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QUrl>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_floor PICTURE\n");
        return 2;
    }
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlApplicationEngine engine;
    engine.setInitialProperties(
        { { QStringLiteral("picture"), QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])) } });
    engine.load(QUrl(QStringLiteral("qrc:/BenchFloor/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return QGuiApplication::exec();
}
