#pragma once

#include "ZorvNotificationCenter.h"

#include <QList>
#include <QObject>
#include <QVariant>

// Records the objects of every notification of one name posted while it lives.
struct NotificationSpy {
    QObject context;
    QList<QVariant> objects;
    explicit NotificationSpy(const QString &name)
    {
        ZorvNotificationCenter::defaultCenter().addObserver(&context, name,
                                                            [this](const ZorvNotification &n) { objects << n.object; });
    }
    int count() const { return int(objects.size()); }
};
