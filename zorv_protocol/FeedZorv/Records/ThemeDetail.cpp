/*
 * Copies one theme topic into a record, or gives null for an empty dictionary.
 */
#include "ThemeDetail.h"

#include "AnswerValue.h"

using namespace AnswerValue;

std::shared_ptr<ThemeDetail> ThemeDetail::createDetailFromDictionary(const QVariantMap &item)
{
    if (item.isEmpty())
        return nullptr;
    auto r = std::make_shared<ThemeDetail>();
    // The id keys are all lower case here, and QVariantMap lookups are case-sensitive.
    r->mNodeId = string(item, QStringLiteral("nodeid"));
    r->mUserId = string(item, QStringLiteral("userid"));
    r->mPath = string(item, QStringLiteral("path"));
    return r;
}
