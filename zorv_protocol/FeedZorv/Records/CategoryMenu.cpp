/*
 * Builds a tile in two steps from the same map: the inherited filler reads the fields shared with
 * FolderMenu, then the page number and frame are added. An empty map gives null.
 */
#include "CategoryMenu.h"

#include "AnswerValue.h"

using namespace AnswerValue;

std::shared_ptr<CategoryMenu> CategoryMenu::createCategoryMenuFromDictionary(const QVariantMap &tile)
{
    if (tile.isEmpty())
        return nullptr;
    auto r = std::make_shared<CategoryMenu>();
    r->fillValuesWithDictionary(tile);
    r->mPageNo = int32(tile, QStringLiteral("pageNo"));
    r->mLeft = int32(tile, QStringLiteral("x"));
    r->mTop = int32(tile, QStringLiteral("y"));
    r->mWidth = int32(tile, QStringLiteral("w"));
    r->mHeight = int32(tile, QStringLiteral("h"));
    return r;
}
