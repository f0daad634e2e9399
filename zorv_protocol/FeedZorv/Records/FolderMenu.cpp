/*
 * Creates a menu entry and leaves the reading to fillValuesWithDictionary, which has no emptiness
 * check of its own and overwrites all three fields.
 */
#include "FolderMenu.h"

#include "AnswerValue.h"

std::shared_ptr<FolderMenu> FolderMenu::createFolderMenuFromDictionary(const QVariantMap &entry)
{
    if (entry.isEmpty())
        return nullptr;
    auto r = std::make_shared<FolderMenu>();
    r->fillValuesWithDictionary(entry);
    return r;
}

void FolderMenu::fillValuesWithDictionary(const QVariantMap &entry)
{
    mName = AnswerValue::string(entry, QStringLiteral("name"));
    mImgUrl = AnswerValue::url(entry, QStringLiteral("img"));
    mCode = AnswerValue::string(entry, QStringLiteral("code"));
}
