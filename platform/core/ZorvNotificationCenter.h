#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <map>
#include <vector>

struct ZorvNotification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Named notifications, delivered synchronously on the posting thread. A listener is registered
// with a context object and is removed when that object is destroyed.
class ZorvNotificationCenter
{
public:
    using Handler = std::function<void(const ZorvNotification &)>;

    static ZorvNotificationCenter &defaultCenter();

    // name empty: every notification.
    void addObserver(QObject *context, const QString &name, Handler handler);
    void removeObserver(QObject *context, const QString &name = QString());
    void postNotification(const QString &name, const QVariant &object = QVariant(),
                          const QVariantMap &userInfo = QVariantMap());
    int observerCount(const QString &name) const;

private:
    struct Entry {
        quint64 id;
        QPointer<QObject> context;
        QObject *rawContext;
        QString name;
        std::shared_ptr<Handler> handler;
    };
    // Removes the entries of a context; with a name, only those of that name (the lock held).
    void eraseEntries(QObject *context, const QString &name);

    mutable QMutex mMutex;
    std::map<quint64, Entry> mEntries; // by id: in the order of registration
    // The ids of each context's entries, so that adding and removing cost no walk over all listeners.
    QHash<QObject *, std::vector<quint64>> mByContext;
    quint64 mNextId = 1;
};
