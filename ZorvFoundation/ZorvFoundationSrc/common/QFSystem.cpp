/*
 * Keeps the sign-in state of the process and sends what it prints into a capped log file. Each
 * redirected descriptor becomes the write end of a pipe, and a thread per pipe reads the bytes and
 * hands them to one shared log object. That object joins them into lines, cleans each line and
 * writes it under a mutex. The log must be open and its handle stored before a descriptor is
 * redirected.
 */
#include "QFSystem.h"

#include "ZorvFormat.h"
#include "ZorvPaths.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <cstdio>
#include <thread>
#include <unistd.h>

// The log file: appends whole cleaned lines, rotating to one older file past the cap.
class QFSystemLog
{
public:
    explicit QFSystemLog(const QString &path)
        : mPath(path)
    {
    }

    bool open()
    {
        QMutexLocker lock(&mMutex);
        return openLocked();
    }

    // Bytes read from one descriptor; whole lines are written, the rest waits for its end.
    void append(int fd, const QByteArray &bytes, bool flushPartial)
    {
        QMutexLocker lock(&mMutex);
        // Each descriptor has its own buffer, so half a line from one never joins half a line from
        // the other. The bytes "ab\ncd" write "ab" and keep "cd" until more arrive.
        QByteArray &pending = fd == 1 ? mPendingOut : mPendingErr;
        pending += bytes;
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            writeLineLocked(pending.left(nl));
            pending.remove(0, nl + 1);
        }
        if (flushPartial && !pending.isEmpty()) {
            writeLineLocked(pending);
            pending.clear();
        }
    }

private:
    // The caller must hold mMutex, which is not recursive.
    bool openLocked()
    {
        mFile.setFileName(mPath);
        if (!mFile.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        mFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return true;
    }

    void writeLineLocked(const QByteArray &raw)
    {
        if (!mFile.isOpen())
            return;
        const QByteArray line = QFSystem::cleanLogLine(QString::fromUtf8(raw)).toUtf8() + '\n';
        // The test for a size above 0 lets a line longer than the cap go into an empty file
        // instead of rotating it. With the cap at 4194304, a file of 4194300 bytes and a line of
        // 10 rotate, since 4194310 is above it.
        if (mFile.size() > 0 && mFile.size() + line.size() > QFSystem::kLogFileCap) {
            mFile.close();
            const QString older = mPath + QStringLiteral(".1");
            // QFile::rename() does not overwrite, so the older file has to go first.
            QFile::remove(older);
            QFile::rename(mPath, older);
            if (!openLocked())
                return;
        }
        mFile.write(line);
        mFile.flush();
    }

    QMutex mMutex;
    QString mPath;
    QFile mFile;
    QByteArray mPendingOut;
    QByteArray mPendingErr;
};

namespace {
struct SystemValues {
    std::shared_ptr<User> user;
    qint32 status = 0;
    QString newVersion;
};

SystemValues &values()
{
    static SystemValues v;
    return v;
}
} // namespace

QFSystem::~QFSystem() = default;

QFSystem *QFSystem::currentSystem()
{
    static std::unique_ptr<QFSystem> instance(new QFSystem);
    return instance.get();
}

QString QFSystem::logFilePath()
{
    return zformat(QStringLiteral("%@/%@"), {ZorvPaths::dataFolder(), QStringLiteral("log.txt")});
}

void QFSystem::redirectSystemLog()
{
    auto log = std::make_shared<QFSystemLog>(logFilePath());
    if (!log->open())
        return;
    // redirectSTD() returns at once while this handle is null, so it is set before the calls
    // below.
    mSystemLogHandle = log;
    // Line-buffered so that printed lines reach the file as they are written.
    std::fflush(stdout);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    redirectSTD(STDOUT_FILENO);
    redirectSTD(STDERR_FILENO);
}

void QFSystem::redirectSTD(int fd)
{
    // The thread keeps this copy, so the log lives as long as its reader does, whatever becomes of
    // the QFSystem object.
    auto log = mSystemLogHandle;
    if (!log)
        return;
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    if (::dup2(ends[1], fd) < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    ::close(ends[1]);
    // A reader of its own, so that a busy main thread never leaves a writer blocked on a full pipe.
    std::thread([log, fd, readEnd = ends[0]] {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(readEnd, buf, sizeof buf);
            // Zero means that the last write end is closed, a negative count that the read failed;
            // either way the rest of an unfinished line is written below.
            if (n <= 0)
                break;
            log->append(fd, QByteArray(buf, qsizetype(n)), false);
        }
        log->append(fd, QByteArray(), true);
        ::close(readEnd);
    }).detach();
}

// Four replacements run in turn on the line. A cookie takes the rest of the line with it. A query
// goes from its question mark to the next space, quote or angle bracket, provided it holds an
// equals sign, so "/a?x=1&y=2 ok" loses "x=1&y=2". A named value keeps its name and separator:
// "pwd=abc&n=1" loses only "abc".
QString QFSystem::cleanLogLine(const QString &line)
{
    static const QRegularExpression cookie(
        QStringLiteral("((?:set-)?cookie)\\s*[:=].*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression query(QStringLiteral("\\?[^\\s\"'<>]*=[^\\s\"'<>]*"));
    static const QRegularExpression secret(
        QStringLiteral("\\b(password|passwd|pwd|sessionid|clientsessionid|jumpkey|vantorid|peerid|token|"
                       "digest|md5|secret)(\"?\\s*[=:]\\s*\"?)[^\\s&;,\"]*"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression digest(QStringLiteral("\\b[0-9A-Fa-f]{32,}\\b"));
    QString out = line;
    out.replace(cookie, QStringLiteral("\\1: <redacted>"));
    out.replace(query, QStringLiteral("?<redacted>"));
    out.replace(secret, QStringLiteral("\\1\\2<redacted>"));
    out.replace(digest, QStringLiteral("<redacted>"));
    return out;
}

void QFSystem::logout()
{
    values().user.reset();
    values().newVersion = QString();
}

QString QFSystem::getNewVersionString() { return values().newVersion; }

void QFSystem::setNewVersionString(const QString &version)
{
    QString &stored = values().newVersion;
    // A null QString compares equal to an empty one, so the null state is compared separately:
    // storing "" over null does replace it.
    if (stored.isNull() != version.isNull() || stored != version)
        stored = version;
}

std::shared_ptr<User> QFSystem::getUser() { return values().user; }

void QFSystem::setUser(const std::shared_ptr<User> &user)
{
    SystemValues &v = values();
    if (v.user == user)
        return;
    v.user = user;
    // Clearing the user leaves the status as it was, so isLoged() can be false while loginStatus()
    // still gives 1.
    if (user)
        v.status = 1;
}

bool QFSystem::isLoged() { return values().user != nullptr; }
void QFSystem::setLoginStatus(qint32 status) { values().status = status; }
qint32 QFSystem::loginStatus() { return values().status; }
bool QFSystem::inLogging() { return values().status == 2; }

bool QFSystem::isIpadModel(const QString &model)
{
    return model == QLatin1String("iPad") || model == QLatin1String("iPad Simulator");
}

// The program is the tablet client and lays out its screens for the tablet.
QString QFSystem::deviceModel() { return QStringLiteral("iPad"); }

bool QFSystem::isIpadDevice() { return isIpadModel(deviceModel()); }
