/*
 * Declares a menu entry whose virtual destructor lets derived entries be deleted through a base
 * pointer.
 */
#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One menu entry of the curated-topics page.
struct FolderMenu {
    QString mCode;
    QString mName;
    QString mImgUrl;

    virtual ~FolderMenu() = default;

    static std::shared_ptr<FolderMenu> createFolderMenuFromDictionary(const QVariantMap &entry);
    void fillValuesWithDictionary(const QVariantMap &entry);
};
