#pragma once

#include "FolderMenu.h"

// One category tile of a curated-topics page, with its frame on that page in points.
struct CategoryMenu : FolderMenu {
    qint32 mPageNo = 0;
    qint32 mTop = 0;
    qint32 mLeft = 0;
    qint32 mWidth = 0;
    qint32 mHeight = 0;

    static std::shared_ptr<CategoryMenu> createCategoryMenuFromDictionary(const QVariantMap &tile);
};
