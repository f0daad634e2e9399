/*
 * Combines the earned and total rewards, as 64-bit numbers, with the list of single onboarding
 * tasks.
 */
#pragma once

#include "NewbieTask.h"

#include <QList>

// The signed-in user's onboarding state.
struct NewbieTaskQuery {
    qint64 mCompleteRewardSpace = 0;
    qint64 mTotalRewardSpace = 0;
    QList<std::shared_ptr<NewbieTask>> mNewbieTaskList;

    static std::shared_ptr<NewbieTaskQuery> createNewbieTaskQueryFromDictionary(const QVariantMap &answer);
};
