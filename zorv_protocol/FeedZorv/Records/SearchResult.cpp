/*
 * Turns the "data" object of a search answer into one page of hits, building each cell first and
 * filtering it by kind afterwards.
 */
#include "SearchResult.h"

#include "AnswerValue.h"

using namespace AnswerValue;

std::shared_ptr<SearchResult> SearchResult::createListFromDictionary(const QVariantMap &data)
{
    if (data.isEmpty())
        return nullptr;
    auto r = std::make_shared<SearchResult>();
    r->mTotalNum = int32(data, QStringLiteral("totalNum"));
    r->mList.reserve(10);
    if (r->mTotalNum == 0)
        return r;
    const QVariantList page = list(data, QStringLiteral("page"));
    for (const QVariant &hit : page) {
        auto cell = SearchResultCell::createSearchResultCellFromDictionary(isMap(hit) ? hit.toMap() : QVariantMap());
        // The cell is read without a null check because its factory always returns a record. An
        // element that is not a dictionary becomes a kind 0 cell and drops out here.
        if (cell->dir_type == 1 || cell->dir_type == 2)
            r->mList.append(std::move(cell));
    }
    return r;
}
