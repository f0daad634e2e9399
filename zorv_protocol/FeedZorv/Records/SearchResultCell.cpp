/*
 * Builds one search hit from its dictionary and returns a record for every input, so SearchResult
 * can read the kind without a null check.
 */
#include "SearchResultCell.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<SearchResultCell> SearchResultCell::createSearchResultCellFromDictionary(const QVariantMap &hit)
{
    auto r = std::make_shared<SearchResultCell>();
    if (hit.isEmpty()) {
        const QString empty = QStringLiteral("");
        // dir_type is not set in this branch and keeps its default 0, a kind that SearchResult
        // filters out.
        r->name = r->nodeId = r->nickname = r->descr = r->inherit_tags = r->lastUpdateTime = r->themeNodeid = empty;
        r->userId = QStringLiteral("0");
        return r;
    }
    r->name = string(hit, QStringLiteral("name"));
    // Read through llu, not through string like the fields around it, though the record still
    // keeps the id as text.
    r->userId = RecordSupport::llu(hit, QStringLiteral("userId"));
    r->nodeId = string(hit, QStringLiteral("nodeId"));
    r->nickname = string(hit, QStringLiteral("nickname"));
    r->descr = string(hit, QStringLiteral("descr"));
    r->inherit_tags = string(hit, QStringLiteral("inherit_tags"));
    r->lastUpdateTime = string(hit, QStringLiteral("lastUpdateTime"));
    r->dir_type = int32(hit, QStringLiteral("dir_type"));
    r->themeNodeid = string(hit, QStringLiteral("theme_nodeid"));
    return r;
}
