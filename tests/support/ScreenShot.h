#pragma once

#include "GrabShown.h"
#include "ShownScreen.h"

#include <QWidget>

// Saves a widget's picture as build/screens/<name> for people to look at.
inline void saveScreen(QWidget *w, const QString &name, ScreenShot::Wait wait = ScreenShot::Wait::ForRest)
{
    grabShown(w, wait).save(ScreenShot::screensDir() + QLatin1Char('/') + name);
}
