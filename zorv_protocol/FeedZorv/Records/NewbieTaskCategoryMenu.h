/*
 * Holds a guide category's code, name and image URL. An existing object can be refilled, while the
 * factory makes a new one.
 */
#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One category of the newcomer guide.
struct NewbieTaskCategoryMenu {
    QString mCode;
    QString mName;
    QString mImgUrl;

    static std::shared_ptr<NewbieTaskCategoryMenu> createNewbieTaskCategoryMenuFromDictionary(const QVariantMap &menu);
    void fillValuesWithDictionary(const QVariantMap &menu);
};
