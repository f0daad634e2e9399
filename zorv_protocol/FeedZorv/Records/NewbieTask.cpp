/*
 * Builds one onboarding task from its dictionary, or nothing from an empty one. The reward stays
 * text, so a caller that calculates with it must convert it.
 */
#include "NewbieTask.h"

#include "AnswerValue.h"

using namespace AnswerValue;

std::shared_ptr<NewbieTask> NewbieTask::createNewbieTaskFromDictionary(const QVariantMap &d)
{
    if (d.isEmpty())
        return nullptr;
    auto r = std::make_shared<NewbieTask>();
    r->mTaskType = string(d, QStringLiteral("taskType"));
    r->mTaskStatus = int32(d, QStringLiteral("taskStatus"));
    r->mRewardSpace = string(d, QStringLiteral("rewardSpace"));
    return r;
}
