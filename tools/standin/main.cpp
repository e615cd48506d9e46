// The offline stand-in of the meteogram service: serves the page, the pictures, the search of a
// position's grid point and the update-info document on 127.0.0.1 until stopped.

#include "meteogramstandin.h"
#include "standinserver.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

// The checked command line, as parseArguments hands it to main. The certificate and key options
// are given together or not at all, and an empty certPath means plain HTTP.
struct Config {
    quint16 port = 0;
    QString certPath;
    QString keyPath;
    int delayMs = 0;
    MeteogramStandIn::Options options;
};

// Joins the text without escaping it, so it relies on the caller having checked that build is made
// of digits. "42" gives {"update_url":"false","url":"","build":"42"}.
QByteArray updateInfoOfBuild(const QString &build)
{
    return R"({"update_url":"false","url":"","build":")" + build.toLatin1() + R"("})";
}

// Returns nothing once a problem has been reported on standard error, and main then exits with 2.
// The checks run in order and the first failure ends them, so a half-filled Config is never
// returned.
std::optional<Config> parseArguments(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Offline stand-in of the meteogram service on 127.0.0.1. Prints its base "
                       "URL on the first line of standard output, logs requests to standard error."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption cert(
        QStringLiteral("cert"), QStringLiteral("PEM certificate: serve HTTPS (needs --key)."), QStringLiteral("FILE"));
    const QCommandLineOption key(
        QStringLiteral("key"), QStringLiteral("PEM private key of --cert."), QStringLiteral("FILE"));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Extra delay of every answer, in ms."),
        QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Picture width: 540 or 630."),
        QStringLiteral("PX"), QStringLiteral("540"));
    const QCommandLineOption build(QStringLiteral("build"),
        QStringLiteral("Build number the update-info document announces."), QStringLiteral("N"));
    const QCommandLineOption updateInfo(QStringLiteral("update-info"),
        QStringLiteral("Serve this file as the update-info document."), QStringLiteral("FILE"));
    const QCommandLineOption hugePicture(QStringLiteral("huge-picture"),
        QStringLiteral("Serve a few kilobytes of PNG that claim 5700x5700 pixels as the picture."));
    const QCommandLineOption picture(QStringLiteral("picture"),
        QStringLiteral("Serve this file's bytes as every meteogram picture."), QStringLiteral("FILE"));
    parser.addOptions({ port, cert, key, delay, width, build, updateInfo, hugePicture, picture });
    // This call doesn't return for --help or an unknown option: Qt prints its text and ends the
    // program itself.
    parser.process(app);

    // Complaints go to standard error, because the first line of standard output is kept for the
    // base URL.
    const auto complain
        = [](const QString &message) { QTextStream(stderr) << "meteogram-standin: " << message << '\n'; };
    const auto fail = [&complain](const QString &message) {
        complain(message);
        return std::nullopt;
    };
    // It has already complained when it returns false, so callers return nullopt directly; going
    // through fail would print a second message.
    const auto readFile = [&complain](const QString &path, QByteArray &bytes) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            complain(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
            return false;
        }
        bytes = file.readAll();
        return true;
    };
    Config config;
    bool ok = false;
    // toUShort also checks the range: 65536 clears ok just as letters do.
    config.port = parser.value(port).toUShort(&ok);
    if (!ok)
        return fail(QStringLiteral("--port takes a number from 0 to 65535"));
    config.delayMs = parser.value(delay).toInt(&ok);
    if (!ok || config.delayMs < 0)
        return fail(QStringLiteral("--delay takes a number of milliseconds"));
    config.options.pictureWidth = parser.value(width).toInt(&ok);
    if (!ok || (config.options.pictureWidth != 540 && config.options.pictureWidth != 630))
        return fail(QStringLiteral("--width is 540 or 630"));
    // Compares whether the options were given, so one without the other is refused whichever it
    // is.
    if (parser.isSet(cert) != parser.isSet(key))
        return fail(QStringLiteral("--cert and --key go together"));
    if (parser.isSet(hugePicture))
        config.options.pictureMisbehaviour = StandInResponse::Misbehaviour::HugePicture;
    config.certPath = parser.value(cert);
    config.keyPath = parser.value(key);
    // Both options fill options.updateInfo, so this has to be settled before either of them writes
    // to it.
    if (parser.isSet(build) && parser.isSet(updateInfo))
        return fail(QStringLiteral("--build and --update-info exclude each other"));
    if (parser.isSet(build)) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (!digits.match(parser.value(build)).hasMatch())
            return fail(QStringLiteral("--build takes a number"));
        config.options.updateInfo = updateInfoOfBuild(parser.value(build));
    }
    // The file is read only when the option is given. Its bytes are taken as they are, with no
    // check that they hold JSON.
    if (parser.isSet(updateInfo) && !readFile(parser.value(updateInfo), config.options.updateInfo))
        return std::nullopt;
    if (parser.isSet(picture) && parser.isSet(hugePicture))
        return fail(QStringLiteral("--picture and --huge-picture exclude each other"));
    // An unreadable file stops the start here, before the server listens, and doesn't wait for the
    // first request.
    if (parser.isSet(picture) && !readFile(parser.value(picture), config.options.pictureBytes))
        return std::nullopt;
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    return config;
}

} // namespace

int main(int argc, char *argv[])
{
    // Pictures are painted with fonts, which needs a GUI application, but never a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable has to be set before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("meteogram-standin"));

    const std::optional<Config> config = parseArguments(app);
    if (!config)
        return 2;

    StandInServer server;
    const StandInServer::Handler serve = MeteogramStandIn::handler(config->options);
    // Wraps the real handler to log each answer with its time, method, target, status and body
    // size. serve is captured by value, so the lambda doesn't depend on the local variable.
    server.setHandler([serve](const StandInRequest &request) {
        const StandInResponse response = serve(request);
        QTextStream(stderr) << QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) << ' ' << request.method
                            << ' ' << request.target << " -> " << response.statusCode << ' ' << response.body.size()
                            << " bytes\n";
        return response;
    });
    // The handler and the delay are set before listening, so the first request already meets both.
    server.setExtraDelayMs(config->delayMs);
    const bool listening = config->certPath.isEmpty()
        ? server.listen(config->port)
        : server.listenTls(config->certPath, config->keyPath, config->port);
    if (!listening) {
        QTextStream(stderr) << "meteogram-standin: could not start the server\n";
        return 1;
    }
    // Printed only once the server listens, since port 0 leaves the choice of port to the system.
    // The flush matters when standard output is a pipe: the line would otherwise sit in the buffer
    // while exec runs, and a program waiting for the URL would not get it.
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
