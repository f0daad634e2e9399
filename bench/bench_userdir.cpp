// Measures and clears a local store of small files through QFUserDirInfoManager, against `du -sb`
// and `rm -rf` on an identical copy made beside it, and prints the ratios (reference time / manager
// time; goal at least 0.5), the CPU time each used and the resident memory. Both trees are written
// just before, so both are in the page cache alike, and synced to disk before each clearing, so that
// neither removes files still waiting to be written. Clearing rounds write both trees again and
// alternate which is cleared first.
//   bench_userdir [files, default 100000] [measuring rounds, default 5] [clearing rounds, default 1]
#include "BenchServer.h"
#include "FileManager.h"
#include "QFUserDirInfoManager.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

class Waiter : public QPUserDirManagerGetRootDirSizeDelegate, public UserDirClearRootDirDelegate
{
public:
    bool sized = false;
    quint64 size = 0;
    bool cleared = false;
    qint32 clearResult = -1;
    void UserDirQueryManagerGetRootDirSizeCallBack(qint32, quint64 rootDirSize) override
    {
        sized = true;
        size = rootDirSize;
    }
    void UserDirClearRootDirRet(qint32 result) override
    {
        cleared = true;
        clearResult = result;
    }
};

struct Entry {
    QByteArray relativePath;
    int bytes;
};

// The store's shape: most files are thumbnails in one flat folder named by hashes, then portraits,
// then downloads in folders of a few dozen files under a few users.
std::vector<Entry> storeLayout(int files)
{
    std::vector<Entry> out;
    out.reserve(size_t(files));
    std::mt19937 pick(7);
    std::uniform_int_distribution<int> small(64, 4096);
    const int thumbs = files * 6 / 10;
    const int icons = files / 10;
    for (int i = 0; i < files; ++i) {
        QByteArray path;
        if (i < thumbs) {
            path = "Thumb/" + QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Md5).toHex();
        } else if (i < thumbs + icons) {
            path = "UserIcon/" + QByteArray::number(100000 + i);
        } else {
            const int k = i - thumbs - icons;
            path = "Download/" + QByteArray::number(1001 + k % 4) + "/相册" + QByteArray::number(k / 40 % 250) + "/照片_" + QByteArray::number(k) + ".jpg";
        }
        out.push_back({path, small(pick)});
    }
    return out;
}

bool writeTree(const QString &root, const std::vector<Entry> &layout)
{
    static const QByteArray filler(4096, 'z');
    const QByteArray base = QFile::encodeName(root) + '/';
    QByteArray lastFolder;
    for (const Entry &e : layout) {
        const QByteArray path = base + e.relativePath;
        const QByteArray folder = path.left(path.lastIndexOf('/'));
        if (folder != lastFolder && !QDir().mkpath(QFile::decodeName(folder)))
            return false;
        lastFolder = folder;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool ok = ::write(fd, filler.constData(), size_t(e.bytes)) == e.bytes;
        ::close(fd);
        if (!ok)
            return false;
    }
    return true;
}

// Wall time of a command in ms; its standard output in `output`.
double runTimed(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    const double ms = t.nsecsElapsed() / 1e6;
    if (output)
        *output = p.readAllStandardOutput();
    return ms;
}

// CPU time (user + system) of the children waited for so far, in seconds.
double childCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <class Done>
double waitTimed(const QElapsedTimer &since, Done &&done)
{
    // Sleeps until the next event, so the waiting main thread takes no CPU from the one measured.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return since.nsecsElapsed() / 1e6;
}

// Starts the manager's work and waits for its answer; the wall time and this process's CPU time
// go to the lists.
template <class Start, class Done>
void managerTimed(Start &&start, Done &&done, std::vector<double> &ms, std::vector<double> &cpu)
{
    const double cpuBefore = benchCpuSeconds();
    QElapsedTimer t;
    t.start();
    start();
    ms.push_back(waitTimed(t, done));
    cpu.push_back(benchCpuSeconds() - cpuBefore);
}

// Runs a command; its wall time and CPU time go to the lists. False when it failed.
bool commandTimed(const QString &program, const QStringList &args, std::vector<double> &ms, std::vector<double> &cpu,
                  QByteArray *output = nullptr)
{
    const double cpuBefore = childCpuSeconds();
    const double wall = runTimed(program, args, output);
    if (wall < 0)
        return false;
    ms.push_back(wall);
    cpu.push_back(childCpuSeconds() - cpuBefore);
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    const int files = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 100000;
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    // 0 clearing rounds: measuring only, e.g. for a profiler.
    const int clearRounds = argc > 3 ? std::max(0, QByteArray(argv[3]).toInt()) : 1;
    TestEnv env;
    const QString root = FileManager::manager().rootDir();
    const QString copy = env.dataFolder() + QStringLiteral("/copy/FeedZorv");

    const std::vector<Entry> layout = storeLayout(files);
    QElapsedTimer writing;
    writing.start();
    if (!writeTree(root, layout) || !writeTree(copy, layout)) {
        std::printf("bench_userdir: cannot write the trees\n");
        return 1;
    }
    std::printf("store of %d files written twice in %.1f s\n", files, writing.elapsed() / 1000.0);

    QFUserDirInfoManager *manager = QFUserDirInfoManager::instance();
    Waiter waiter;
    std::vector<double> managerMs, duMs, managerCpu, duCpu;
    quint64 managerSize = 0;
    quint64 duSize = 0;
    benchResetPeak();
    const qint64 rssBefore = benchMemoryKiB("VmRSS:");
    for (int r = 0; r < rounds; ++r) {
        // Alternate which goes first, so neither always finds the other's work in the caches.
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (r % 2 == 0)) {
                waiter.sized = false;
                managerTimed([&] { manager->queryRootDirSize(&waiter); }, [&] { return waiter.sized; }, managerMs,
                             managerCpu);
                managerSize = waiter.size;
            } else {
                QByteArray out;
                if (!commandTimed(QStringLiteral("du"), {QStringLiteral("-sb"), copy}, duMs, duCpu, &out)) {
                    std::printf("bench_userdir: du failed\n");
                    return 1;
                }
                duSize = out.split('\t').value(0).toULongLong();
            }
        }
    }
    const qint64 measurePeak = benchMemoryKiB("VmHWM:");

    // Clearing, each round on trees written afresh and synced.
    std::vector<double> managerClearMs, rmMs, managerClearCpu, rmCpu;
    for (int r = 0; r < clearRounds; ++r) {
        if (r > 0 && (!writeTree(root, layout) || !writeTree(copy, layout))) {
            std::printf("bench_userdir: cannot write the trees\n");
            return 1;
        }
        for (int turn = 0; turn < 2; ++turn) {
            ::sync();
            if ((turn == 0) == (r % 2 == 0)) {
                Waiter clearer;
                managerTimed([&] { manager->clearRootDir(&clearer); }, [&] { return clearer.cleared; },
                             managerClearMs, managerClearCpu);
                if (clearer.clearResult != QFUserDirInfoManager::kClearSucceeded || QFileInfo::exists(root)) {
                    std::printf("bench_userdir: the manager did not clear the store\n");
                    return 1;
                }
                // The measurement a successful clearing starts ends before anything else runs.
                while (manager->runningThreadCount() > 0)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            } else if (!commandTimed(QStringLiteral("rm"), {QStringLiteral("-rf"), copy}, rmMs, rmCpu)
                       || QFileInfo::exists(copy)) {
                std::printf("bench_userdir: rm -rf failed\n");
                return 1;
            }
        }
    }
    const qint64 peak = benchMemoryKiB("VmHWM:");

    const double measureManager = median(managerMs);
    const double measureDu = median(duMs);
    std::printf("size: manager %llu bytes, du -sb %llu bytes%s\n", static_cast<unsigned long long>(managerSize),
                static_cast<unsigned long long>(duSize), managerSize == duSize ? "" : "  (DIFFERENT)");
    std::printf("measuring, median of %d: manager %.1f ms (CPU %.3f s), du -sb %.1f ms (CPU %.3f s); ratio du / "
                "manager %.2f (goal >= 0.5)\n",
                rounds, measureManager, median(managerCpu), measureDu, median(duCpu), measureDu / measureManager);
    if (clearRounds > 0) {
        std::printf("clearing, median of %d: manager %.1f ms (CPU %.2f s), rm -rf %.1f ms (CPU %.2f s); ratio rm / "
                    "manager %.2f (goal >= 0.5)\n",
                    clearRounds, median(managerClearMs), median(managerClearCpu), median(rmMs), median(rmCpu),
                    median(rmMs) / median(managerClearMs));
    }
    std::printf("resident memory: %lld KiB before, peak %lld KiB measuring, peak %lld KiB with the clearing\n",
                static_cast<long long>(rssBefore), static_cast<long long>(measurePeak), static_cast<long long>(peak));
    return 0;
}
