#pragma once

#include "ZorvSecretStore.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

// A secret store in memory for tests; `available = false` makes it refuse like a desktop without
// a running secret service. Answers come on the next event-loop turn, in call order.
class MemorySecretStore : public ZorvSecretStore
{
public:
    bool available = true;
    QHash<QString, QString> secrets;
    int calls = 0;

    void readSecret(const QString &key, QObject *context, ReadHandler handler) override
    {
        ++calls;
        const bool ok = available;
        const QString value = ok ? secrets.value(key) : QString();
        answer(context, [=] { handler(ok, value); });
    }
    void writeSecret(const QString &key, const QString &value, QObject *context, DoneHandler handler) override
    {
        ++calls;
        const bool ok = available;
        if (ok)
            secrets.insert(key, value);
        answer(context, [=] { if (handler) handler(ok); });
    }
    void removeSecret(const QString &key, QObject *context, DoneHandler handler) override
    {
        ++calls;
        const bool ok = available;
        if (ok)
            secrets.remove(key);
        answer(context, [=] { if (handler) handler(ok); });
    }

private:
    template<typename F>
    static void answer(QObject *context, F f)
    {
        QPointer<QObject> guard(context);
        const bool hasContext = context != nullptr;
        QTimer::singleShot(0, [=] {
            if (hasContext && !guard)
                return;
            f();
        });
    }
};
