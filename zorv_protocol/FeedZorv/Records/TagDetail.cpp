/*
 * Copies the ids and path of one label topic into a record, or gives null for an empty dictionary.
 */
#include "TagDetail.h"

#include "AnswerValue.h"

using namespace AnswerValue;

std::shared_ptr<TagDetail> TagDetail::createDetailFromDictionary(const QVariantMap &item)
{
    if (item.isEmpty())
        return nullptr;
    auto r = std::make_shared<TagDetail>();
    r->mNodeId = string(item, QStringLiteral("nodeid"));
    r->mUserId = string(item, QStringLiteral("userid"));
    r->mPath = string(item, QStringLiteral("path"));
    return r;
}
