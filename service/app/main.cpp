#include "AccountModel.h"
#include "ModelFileRoutes.h"
#include "ServiceModel.h"
#include "StandInServer.h"
#include "StandInStatistics.h"
#include "UploadRoutes.h"
#include "ZorvSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>

namespace {
// The sample data of an installation (share/zorv-service beside bin/), else the source tree's.
QString defaultFixtures()
{
    const QDir installed(QCoreApplication::applicationDirPath() + QStringLiteral("/" ZORV_SERVICE_INSTALLED_FIXTURES));
    if (installed.exists(QStringLiteral("accounts.json")))
        return installed.absolutePath();
    return QStringLiteral(ZORV_SERVICE_FIXTURES);
}

// A field of a log line as its text, with "%" and the characters that end a line or change how one
// shows percent-encoded (%0A, %1B, %E2%80%A8): control characters, line and paragraph separators and
// format characters (bidirectional overrides among them). A field ends no line, turns none around
// and sends no terminal code.
QString logField(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (const char32_t c : field.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        const QChar::Category category = QChar::category(c);
        if (c == U'%' || category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            out += QString::fromLatin1(character.toUtf8().toPercentEncoding());
        else
            out += character;
    }
    return out;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorv-service"));
    // Every open connection holds a descriptor: as many as the system allows this process.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the file space service."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                                  QStringLiteral("N"), QString::number(ZorvSettings::kDefaultServicePort));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Fixture folder to serve."),
                                  QStringLiteral("DIR"), defaultFixtures());
    QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                  QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    QCommandLineOption logOption(QStringLiteral("log-requests"),
                                 QStringLiteral("Print each request's method and path on standard output."));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    parser.addOption(hostOption);
    parser.addOption(logOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    const QHostAddress host(parser.value(hostOption));
    if (!ok || port > 65535 || host.isNull()) {
        QTextStream(stderr) << "zorv-service: bad --port or --host\n";
        return 2;
    }

    const QDir data(parser.value(dataOption));
    AccountModel accounts;
    const QString accountsFile = data.filePath(QStringLiteral("accounts.json"));
    QString error;
    if (QFileInfo::exists(accountsFile) && !accounts.loadFixture(accountsFile, &error)) {
        QTextStream(stderr) << "zorv-service: " << error << "\n";
        return 2;
    }

    ServiceModel model(accounts);
    const bool hasModel = QFileInfo::exists(data.filePath(QStringLiteral("model.json")));
    if (hasModel && !model.load(data, &error)) {
        QTextStream(stderr) << "zorv-service: " << error << "\n";
        return 2;
    }

    StandInServer server;
    accounts.install(server);
    installStatisticsRoutes(server);
    const quint16 bound = server.start(quint16(port), host);
    if (!bound) {
        QTextStream(stderr) << "zorv-service: cannot listen on " << host.toString() << ":" << port << "\n";
        return 1;
    }
    if (hasModel)
        model.install(server);
    // The upload host listens beside the main service (port + 1; any free port with --port 0).
    UploadRoutes uploads(server, QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                     .filePath(QStringLiteral("zorv-service-uploads-%1").arg(bound)));
    uploads.setActingUser([&accounts](const RecordedRequest &r) { return accounts.actingUserId(r); });
    if (!uploads.install(port ? quint16(port + 1) : quint16(0), host)) {
        QTextStream(stderr) << "zorv-service: cannot listen for uploads on " << host.toString() << "\n";
        return 1;
    }
    // Registration goes through the model, and a stored body becomes a file of its space.
    if (hasModel)
        ModelFileRoutes::installUploads(model, server, uploads);
    // The ports it got: the service's address, then its upload host's.
    QTextStream out(stdout);
    out << "http://" << host.toString() << ":" << bound << "\n";
    out << "http://" << host.toString() << ":" << uploads.uploadPort() << "\n";
    out.flush();
    // One line a request after the addresses, on either host; the query and the body stay out (they
    // carry digests).
    if (parser.isSet(logOption)) {
        const auto log = [&out](const QString &method, const QString &path) {
            out << logField(method) << ' ' << logField(path) << '\n';
            out.flush();
        };
        QObject::connect(&server, &StandInServer::requestRecorded, &server,
                         [log](int, const QString &method, const QString &path) { log(method, path); });
        uploads.setUploadObserver(
            [log](const UploadRoutes::UploadRequest &upload) { log(upload.request.method, upload.request.path); });
    }
    // What a crowd of connections left free in the middle of the heap goes back to the system, so that
    // the resident memory follows what is in use.
    QTimer trim;
    QObject::connect(&trim, &QTimer::timeout, [] { malloc_trim(0); });
    trim.start(2000);
    return app.exec();
}
