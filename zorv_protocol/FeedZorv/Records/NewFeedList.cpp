/*
 * Reads one page of the news feed from "feedlist", with its bounds, count and a flag for further
 * entries. An empty answer gives nothing.
 */
#include "NewFeedList.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<NewFeedList> NewFeedList::createNewFeedListFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    auto r = std::make_shared<NewFeedList>();
    const QVariantMap list = map(answer, QStringLiteral("feedlist"));
    r->mMin = string(list, QStringLiteral("min"));
    r->mMax = string(list, QStringLiteral("max"));
    r->mCount = int32(list, QStringLiteral("count"));
    r->mIsRemain = int64(list, QStringLiteral("remaindFlag")) == 1;
    const QVariant feed = get(list, QStringLiteral("feed"));
    // A lone entry arrives as a dictionary instead of an array. listOf would return an empty list
    // for it, so it is built and added directly.
    if (isMap(feed)) {
        if (auto f = NewFeed::createNewFeedFromDictionary(feed.toMap()))
            r->mList.append(f);
    } else {
        r->mList = RecordSupport::listOf(feed, &NewFeed::createNewFeedFromDictionary);
    }
    return r;
}
