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
    const bool known = std::any_of(mEntries.begin(), mEntries.end(),
                                   [context](const Entry &e) { return e.rawContext == context; });
    mEntries.push_back({mNextId++, QPointer<QObject>(context), context, name,
                        std::make_shared<Handler>(std::move(handler))});
    lock.unlock();
    if (!known) {
        QObject::connect(context, &QObject::destroyed, context, [this, context]() {
            QMutexLocker l(&mMutex);
            std::erase_if(mEntries, [context](const Entry &e) { return e.rawContext == context; });
        }, Qt::DirectConnection);
    }
}

void ZorvNotificationCenter::removeObserver(QObject *context, const QString &name)
{
    QMutexLocker lock(&mMutex);
    std::erase_if(mEntries, [&](const Entry &e) {
        return e.rawContext == context && (name.isEmpty() || e.name == name);
    });
}

void ZorvNotificationCenter::postNotification(const QString &name, const QVariant &object,
                                              const QVariantMap &userInfo)
{
    const ZorvNotification note{name, object, userInfo};
    std::vector<std::pair<quint64, std::shared_ptr<Handler>>> targets;
    {
        QMutexLocker lock(&mMutex);
        for (const Entry &e : mEntries)
            if (e.context && (e.name.isEmpty() || e.name == name))
                targets.emplace_back(e.id, e.handler);
    }
    for (auto &[id, handler] : targets) {
        // A listener removed by an earlier handler of this post hears nothing more.
        bool live = false;
        {
            QMutexLocker lock(&mMutex);
            live = std::any_of(mEntries.begin(), mEntries.end(),
                               [id = id](const Entry &e) { return e.id == id && e.context; });
        }
        if (live)
            (*handler)(note);
    }
}

int ZorvNotificationCenter::observerCount(const QString &name) const
{
    QMutexLocker lock(&mMutex);
    return int(std::count_if(mEntries.begin(), mEntries.end(),
                             [&](const Entry &e) { return e.context && e.name == name; }));
}
