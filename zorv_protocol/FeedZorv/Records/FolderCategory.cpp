/*
 * Converts the "data" array into topic categories with an inline factory. An empty answer gives
 * nullopt, which callers must keep apart from an empty list of categories.
 */
#include "FolderCategory.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::optional<QList<std::shared_ptr<FolderCategory>>> FolderCategory::createCategoryListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return std::nullopt;
    return RecordSupport::listOf(answer, QStringLiteral("data"), [](const QVariantMap &d) -> std::shared_ptr<FolderCategory> {
        if (d.isEmpty())
            return nullptr;
        auto c = std::make_shared<FolderCategory>();
        c->mId = int32(d, QStringLiteral("id"));
        c->mName = string(d, QStringLiteral("name"));
        return c;
    });
}
