// Start-up: from process start to the first painted frame, zorv_ipad (-platform offscreen) against three
// Qt Widgets programs showing one 1024 x 768 window: empty; drawing one line of Chinese text in the
// application font at 15 px; and that one also linked with the other libraries the client links (Qt
// Network, Qt Svg, libcrypto, minizip). The four take turns, 20 times each, every run with a fresh data
// folder, the stand-in running in its own process. Prints each median with its quartiles, each ratio
// (the median of the ratios within a turn, with their quartiles; goals: at most 1.5 against the text
// window, at most 1.3 against the text window with the libraries) and each peak resident memory. The
// references are bench_startup_empty, bench_startup_text and bench_startup_text_libs, built beside the
// benchmark from Qt alone.
//   bench_startup [runs, default 20]
#include "BenchTiming.h"
#include "ServiceSettings.h"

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

struct Run {
    double ms = 0;
    qint64 peakKb = 0;
};

void writeSettings(const QString &path, const QString &base)
{
    QSettings s(path, QSettings::IniFormat);
    writeServiceSettings(s, base);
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
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;
    const QString binaryDir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
    const QString here = QCoreApplication::applicationDirPath();
    struct Contender {
        const char *name;
        QString program;
        QList<Run> runs;
    };
    QList<Contender> contenders{{"zorv_ipad", binaryDir + QStringLiteral("/zorv_ipad/zorv_ipad"), {}},
                                {"empty window", here + QStringLiteral("/bench_startup_empty"), {}},
                                {"Chinese text window", here + QStringLiteral("/bench_startup_text"), {}},
                                {"text window + libraries", here + QStringLiteral("/bench_startup_text_libs"), {}}};
    const QString service = binaryDir + QStringLiteral("/zorv-service");
    for (const Contender &c : contenders)
        if (!QFile::exists(c.program) || !QFile::exists(service)) {
            std::printf("startup: %s or zorv-service not built next to the benchmark\n", qPrintable(c.program));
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
    for (int i = 0; i < runs; ++i) {
        for (Contender &c : contenders) {
            const auto r = runOnce(c.program, offscreen, base);
            if (!r) {
                std::printf("startup: run %d of %s printed no first frame\n", i + 1, c.name);
                return 1;
            }
            c.runs << *r;
        }
    }
    std::printf("startup, nothing remembered (the start page under the sign-in screen it pushes), %d turns:\n", runs);
    for (const Contender &c : contenders)
        std::printf("  %-24s median %s ms, peak resident %lld kB\n", c.name,
                    BenchSpread::of(times(c.runs)).text("%.1f").c_str(), static_cast<long long>(maxPeak(c.runs)));
    const QList<double> client = times(contenders[0].runs);
    const auto ratio = [&](int ref, const char *goal) {
        std::printf("  ratio to the %-24s %s%s\n", contenders[ref].name,
                    BenchSpread::of(benchRatios(client, times(contenders[ref].runs))).text().c_str(), goal);
    };
    ratio(1, "");
    ratio(2, " (goal: at most 1.5)");
    ratio(3, " (goal: at most 1.3)");
    std::printf("  the client's own share over the text window with the libraries: %s ms\n",
                BenchSpread::of([&] {
                    std::vector<double> d;
                    const QList<double> ref = times(contenders[3].runs);
                    for (qsizetype i = 0; i < client.size(); ++i)
                        d.push_back(client[i] - ref[i]);
                    return d;
                }()).text("%.1f").c_str());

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
