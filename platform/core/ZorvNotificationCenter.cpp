/*
 * Keeps the listeners and calls them on the poster's thread. mEntries holds them by rising id,
 * which gives the call order, and mByContext lists the ids of each context for quick removal. One
 * mutex guards both, and handlers run with it released, so they may add, remove or post
 * themselves. Posting works on a list of the matching handlers and checks each again just before
 * its call.
 */
#include "ZorvNotificationCenter.h"

#include <algorithm>

ZorvNotificationCenter &ZorvNotificationCenter::defaultCenter()
{
    static ZorvNotificationCenter center;
    return center;
}

void ZorvNotificationCenter::addObserver(QObject *context, const QString &name, Handler handler)
{
    if (!context || !handler)
        return;
    QMutexLocker lock(&mMutex);
    auto known = mByContext.find(context);
    const bool watched = known != mByContext.end();
    if (!watched)
        known = mByContext.insert(context, {});
    const quint64 id = mNextId++;
    known->push_back(id);
    mEntries.emplace(id, Entry{id, QPointer<QObject>(context), context, name,
                               std::make_shared<Handler>(std::move(handler))});
    lock.unlock();
    // A context is watched from its first listener until it is destroyed.
    if (!watched) {
        // The raw pointer serves as the key because QPointers to the object are already cleared
        // when destroyed() is emitted. The direct connection drops the entries before the address
        // can be used again.
        QObject::connect(context, &QObject::destroyed, context, [this, context]() {
            QMutexLocker l(&mMutex);
            eraseEntries(context, QString());
            mByContext.remove(context);
        }, Qt::DirectConnection);
    }
}

void ZorvNotificationCenter::eraseEntries(QObject *context, const QString &name)
{
    const auto ids = mByContext.find(context);
    if (ids == mByContext.end())
        return;
    // An emptied list stays in mByContext: addObserver() takes the key as the sign that
    // destroyed() is already connected, and without it would connect a second time.
    std::erase_if(*ids, [&](quint64 id) {
        const auto e = mEntries.find(id);
        if (e == mEntries.end())
            return true;
        if (!name.isEmpty() && e->second.name != name)
            return false;
        mEntries.erase(e);
        return true;
    });
}

void ZorvNotificationCenter::removeObserver(QObject *context, const QString &name)
{
    QMutexLocker lock(&mMutex);
    eraseEntries(context, name);
}

void ZorvNotificationCenter::postNotification(const QString &name, const QVariant &object,
                                              const QVariantMap &userInfo)
{
    const ZorvNotification note{name, object, userInfo};
    // Sharing the handler keeps it alive while it runs, even if it removes itself. A listener
    // added meanwhile waits for the next post.
    std::vector<std::pair<quint64, std::shared_ptr<Handler>>> targets;
    {
        QMutexLocker lock(&mMutex);
        for (const auto &[id, e] : mEntries)
            if (e.context && (e.name.isEmpty() || e.name == name))
                targets.emplace_back(id, e.handler);
    }
    for (auto &[id, handler] : targets) {
        // A listener removed by an earlier handler of this post hears nothing more.
        bool live = false;
        {
            QMutexLocker lock(&mMutex);
            const auto e = mEntries.find(id);
            live = e != mEntries.end() && e->second.context;
        }
        if (live)
            (*handler)(note);
    }
}

int ZorvNotificationCenter::observerCount(const QString &name) const
{
    QMutexLocker lock(&mMutex);
    // Listeners registered for every notification are counted only when `name` is empty.
    return int(std::count_if(mEntries.begin(), mEntries.end(),
                             [&](const auto &e) { return e.second.context && e.second.name == name; }));
}
