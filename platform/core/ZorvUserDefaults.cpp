/*
 * Keeps a lazily opened INI file behind gMutex, which public calls take directly or through
 * value() before touching the store.
 */
#include "ZorvUserDefaults.h"

#include "ZorvPaths.h"

#include <QMutex>
#include <QSettings>
#include <memory>

namespace ZorvUserDefaults {
namespace {
QMutex gMutex;
std::unique_ptr<QSettings> gStore;

// The caller must hold gMutex, which guards both the lazy creation and the use of gStore.
QSettings &store()
{
    if (!gStore) {
        gStore = std::make_unique<QSettings>(ZorvPaths::dataFolder() + QStringLiteral("/userdefaults.ini"),
                                             QSettings::IniFormat);
    }
    return *gStore;
}

// Keys are stored as given; "/" and "\\" would make groups, so they are escaped.
QString storedKey(const QString &key)
{
    QString k = key;
    // The percent sign goes first: "a/b" becomes "a%2Fb", which a later pass over "%" would turn
    // into "a%252Fb".
    k.replace(QLatin1Char('%'), QStringLiteral("%25"));
    k.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    k.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return k;
}
} // namespace

QVariant value(const QString &key, const QVariant &defaultValue)
{
    QMutexLocker lock(&gMutex);
    return store().value(storedKey(key), defaultValue);
}

QString stringForKey(const QString &key)
{
    // No lock here: value() takes gMutex, and a QMutex locked twice by one thread deadlocks.
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : QString();
}

bool boolForKey(const QString &key)
{
    return value(key).toBool();
}

void setValue(const QString &key, const QVariant &v)
{
    QMutexLocker lock(&gMutex);
    // An invalid QVariant means removal.
    if (!v.isValid())
        store().remove(storedKey(key));
    else
        store().setValue(storedKey(key), v);
}

void removeObject(const QString &key)
{
    QMutexLocker lock(&gMutex);
    store().remove(storedKey(key));
}

void synchronize()
{
    QMutexLocker lock(&gMutex);
    store().sync();
}

void reset()
{
    QMutexLocker lock(&gMutex);
    if (gStore)
        gStore->sync();
    gStore.reset();
}

} // namespace ZorvUserDefaults
