/*
 * Runs a piece of work once, after a widget's first paint or after a time limit, whichever comes
 * first. Each call creates one NextFrame that belongs to qApp, watches the application's events
 * and deletes itself after run().
 */
#include "ZorvNextFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

class NextFrame : public QObject
{
public:
    NextFrame(QObject *context, std::function<void()> work, int fallbackMs)
        : QObject(qApp)
        , mContext(context)
        , mWork(std::move(work))
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(fallbackMs, this, [this] { run(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !mSeen) {
            mSeen = true;
            // The filter sees the paint before the widget does, so the work waits for a queued
            // call and then a zero timer.
            QMetaObject::invokeMethod(this, [this] { QTimer::singleShot(0, this, [this] { run(); }); },
                                      Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run()
    {
        // The paint path and the fallback timer both end here; the second to arrive does nothing.
        if (mDone)
            return;
        mDone = true;
        qApp->removeEventFilter(this);
        if (mContext)
            mWork();
        deleteLater();
    }

    QPointer<QObject> mContext;
    std::function<void()> mWork;
    bool mSeen = false;
    bool mDone = false;
};

} // namespace

void zorvAfterNextFrame(QObject *context, std::function<void()> work, int fallbackMs)
{
    if (!qApp || !context)
        return;
    new NextFrame(context, std::move(work), fallbackMs);
}
