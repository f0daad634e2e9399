/*
 * Reads the task status and reward after tasks were completed. The values are taken from "data";
 * without that object the result is null, not a record of defaults.
 */
#include "NewbieTaskComplete.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<NewbieTaskComplete> NewbieTaskComplete::createNewbieTaskCompleteFromDictionary(const QVariantMap &answer)
{
    if (!RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap d = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<NewbieTaskComplete>();
    r->mTaskStatus = int32(d, QStringLiteral("taskStatus"));
    r->mRewardSpace = string(d, QStringLiteral("rewardSpace"));
    return r;
}
