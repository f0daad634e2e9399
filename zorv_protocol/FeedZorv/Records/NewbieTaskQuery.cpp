/*
 * Reads the reward totals and the task list from "data", or gives nothing without that object.
 */
#include "NewbieTaskQuery.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<NewbieTaskQuery> NewbieTaskQuery::createNewbieTaskQueryFromDictionary(const QVariantMap &answer)
{
    if (!RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap d = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<NewbieTaskQuery>();
    r->mCompleteRewardSpace = int64(d, QStringLiteral("completeReward"));
    r->mTotalRewardSpace = int64(d, QStringLiteral("totalReward"));
    // Each element goes through the task factory, and empty ones are dropped. The 5 reserves room;
    // a longer list is still read in full.
    r->mNewbieTaskList = RecordSupport::listOf(d, QStringLiteral("taskList"), &NewbieTask::createNewbieTaskFromDictionary, 5);
    return r;
}
