#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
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
    mutable QMutex mMutex;
    std::vector<Entry> mEntries;
    quint64 mNextId = 1;
};
