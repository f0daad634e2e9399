#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One discovery theme; its code names the theme's topic-list files.
struct Theme {
    QString mName;
    QString mCode;
    QString mTitle;

    static std::shared_ptr<Theme> createThemeFromDictionary(const QVariantMap &theme);
};
