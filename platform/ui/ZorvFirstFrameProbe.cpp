/*
 * Measures peak memory at start-up: an application-wide event filter waits for the first paint
 * event of a top-level widget, then queues a report that prints the figure and quits.
 */
#include "ZorvFirstFrameProbe.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <cstdio>

namespace {
// VmHWM of /proc/self/status, 0 where there is none.
qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:   52340 kB" loses its six-character label and the blanks around the
    // rest; the first word left, 52340, is the result.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
} // namespace

ZorvFirstFrameProbe::ZorvFirstFrameProbe(QObject *parent)
    : QObject(parent)
{
}

void ZorvFirstFrameProbe::installIfAsked()
{
    if (!qEnvironmentVariableIsSet("ZORV_EXIT_AT_FIRST_FRAME") || !qApp)
        return;
    qApp->installEventFilter(new ZorvFirstFrameProbe(qApp));
}

bool ZorvFirstFrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (!mSeen && event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow()) {
        // Set before the queued report runs, so paint events arriving meanwhile queue no second
        // one.
        mSeen = true;
        // Reported once the frame has been painted and flushed.
        QMetaObject::invokeMethod(this, [] {
            std::printf("first frame peak-kB=%lld\n", static_cast<long long>(peakResidentKb()));
            std::fflush(stdout);
            QCoreApplication::quit();
        }, Qt::QueuedConnection);
    }
    return false;
}
