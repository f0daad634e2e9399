#pragma once

#include <QString>
#include <QVariant>

// The user defaults: a key/value store persisted in the data folder.
namespace ZorvUserDefaults {
QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
QString stringForKey(const QString &key); // null when absent
bool boolForKey(const QString &key);
void setValue(const QString &key, const QVariant &value);
void removeObject(const QString &key);
void synchronize();
// Forgets the open store; the next access opens the file in the current data folder.
void reset();
}
