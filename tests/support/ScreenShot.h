#pragma once

#include "GrabShown.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

// Saves a widget's picture as build/screens/<name> for people to look at.
inline void saveScreen(QWidget *w, const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screens");
    QDir().mkpath(dir);
    grabShown(w).save(dir + QLatin1Char('/') + name);
}
