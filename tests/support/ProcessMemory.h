#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A process's memory as the system tells it (/proc), for the tests and benchmarks that bound it.
namespace ProcessMemory {

// A line of the process's status in KiB, -1 when unknown: "VmRSS:" (resident now) or "VmHWM:" (the
// peak resident since the start or the last resetPeak). pid 0: this process.
inline qint64 statusKiB(qint64 pid, const char *key)
{
    QFile f(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The peak starts again from the resident memory now; false when the system does not allow it.
inline bool resetPeak(qint64 pid)
{
    QFile f(pid ? QStringLiteral("/proc/%1/clear_refs").arg(pid) : QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace ProcessMemory
