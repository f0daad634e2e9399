#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One category of the everybody-likes picture wall.
struct AllLikeCategoryMenu {
    QString mCode;
    QString mName;

    static std::shared_ptr<AllLikeCategoryMenu> createAllLikeCategoryMenuFromDictionary(const QVariantMap &menu);
    void fillValuesWithDictionary(const QVariantMap &menu);
};
