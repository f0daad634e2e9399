// Start-up: from process start to the first painted frame, zorv_ipad (-platform offscreen) against an
// empty Qt Widgets program showing one 1024 x 768 window, run alternately 20 times each, every run
// with a fresh data folder, the stand-in running in its own process. Prints both medians, the ratio
// (goal: at most 1.5) and each peak resident memory. The empty program is bench_startup_empty, built
// beside the benchmark from Qt Widgets alone.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
constexpr int kRuns = 20;

struct Run {
    double ms = 0;
    qint64 peakKb = 0;
};

void writeSettings(const QString &path, const QString &base)
{
    QSettings s(path, QSettings::IniFormat);
    s.setValue(QStringLiteral("service/main"), base);
    s.setValue(QStringLiteral("service/static"), base + QStringLiteral("/static"));
    s.setValue(QStringLiteral("service/discovery"), base + QStringLiteral("/discovery"));
    s.setValue(QStringLiteral("service/search"), base + QStringLiteral("/search"));
    s.setValue(QStringLiteral("service/conversion"), base + QStringLiteral("/conversion"));
    s.setValue(QStringLiteral("service/signout"), base + QStringLiteral("/account"));
    s.setValue(QStringLiteral("service/startupStats"), base + QStringLiteral("/stats"));
    s.setValue(QStringLiteral("service/pageViewStats"), base + QStringLiteral("/stats"));
    s.setValue(QStringLiteral("service/avatar"), base + QStringLiteral("/avatar/"));
    s.setValue(QStringLiteral("service/web"), base + QStringLiteral("/web"));
    s.setValue(QStringLiteral("service/homePage"), base + QStringLiteral("/"));
    s.setValue(QStringLiteral("service/register"), base + QStringLiteral("/account/register?"));
    s.setValue(QStringLiteral("service/imageCode"), base + QStringLiteral("/account/imagecode?t=MEA&cachetime=%@"));
    s.setValue(QStringLiteral("service/xml"), base + QStringLiteral("/xml?encrypt=0"));
    s.sync();
}

// One start of the program in a fresh data folder, timed to its first-frame line.
std::optional<Run> runOnce(const QString &program, const QStringList &arguments, const QString &serviceBase)
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    const QString config = home.filePath(QStringLiteral("zorv.ini"));
    writeSettings(config, serviceBase);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZORV_HOME"), home.path());
    env.insert(QStringLiteral("ZORV_CONFIG"), config);
    env.insert(QStringLiteral("ZORV_EXIT_AT_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zorv.*=false"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, arguments);
    std::optional<Run> run;
    while (p.waitForReadyRead(30000)) {
        bool seen = false;
        while (p.canReadLine()) {
            const QByteArray line = p.readLine().trimmed();
            if (line.startsWith("first frame")) {
                run = Run{t.nsecsElapsed() / 1e6, line.mid(line.indexOf('=') + 1).toLongLong()};
                seen = true;
            }
        }
        if (seen)
            break;
    }
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
    return run;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

qint64 maxPeak(const QList<Run> &runs)
{
    qint64 peak = 0;
    for (const Run &r : runs)
        peak = std::max(peak, r.peakKb);
    return peak;
}

QList<double> times(const QList<Run> &runs)
{
    QList<double> list;
    for (const Run &r : runs)
        list << r.ms;
    return list;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString binaryDir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
    const QString client = binaryDir + QStringLiteral("/zorv_ipad/zorv_ipad");
    const QString service = binaryDir + QStringLiteral("/zorv-service");
    const QString empty = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_empty");
    if (!QFile::exists(client) || !QFile::exists(service) || !QFile::exists(empty)) {
        std::printf("startup: zorv_ipad, zorv-service or bench_startup_empty not built next to the benchmark\n");
        return 1;
    }

    QProcess stand;
    stand.start(service, {QStringLiteral("--port"), QStringLiteral("0")});
    if (!stand.waitForStarted() || !stand.waitForReadyRead(10000)) {
        std::printf("startup: the stand-in did not start\n");
        return 1;
    }
    const QString base = QString::fromUtf8(stand.readLine()).trimmed();
    if (QUrl(base).port() <= 0) {
        std::printf("startup: the stand-in gave no address\n");
        return 1;
    }

    const QStringList offscreen{QStringLiteral("-platform"), QStringLiteral("offscreen")};
    QList<Run> clientRuns, emptyRuns;
    for (int i = 0; i < kRuns; ++i) {
        const auto c = runOnce(client, offscreen, base);
        const auto e = runOnce(empty, offscreen, base);
        if (!c || !e) {
            std::printf("startup: run %d printed no first frame\n", i + 1);
            return 1;
        }
        clientRuns << *c;
        emptyRuns << *e;
    }
    const double clientMedian = median(times(clientRuns));
    const double emptyMedian = median(times(emptyRuns));
    std::printf("startup, nothing remembered (the start page under the sign-in screen it pushes), %d runs each:\n",
                kRuns);
    std::printf("  zorv_ipad     median %.1f ms, peak resident %lld kB\n", clientMedian,
                static_cast<long long>(maxPeak(clientRuns)));
    std::printf("  empty window  median %.1f ms, peak resident %lld kB\n", emptyMedian,
                static_cast<long long>(maxPeak(emptyRuns)));
    std::printf("  ratio %.2f (goal: at most 1.5)\n", emptyMedian > 0 ? clientMedian / emptyMedian : 0.0);

    // A remembered sign-in keeps its password in the desktop's secret service; without a private
    // one to start here, that case is not measured.
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        std::printf("startup, remembered sign-in: skipped, no dbus-daemon or gnome-keyring-daemon on this machine\n");
    else
        std::printf("startup, remembered sign-in: skipped, not measured by this benchmark yet\n");

    stand.kill();
    stand.waitForFinished();
    return 0;
}
