#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One onboarding task.
struct NewbieTask {
    QString mTaskType;
    qint32 mTaskStatus = 0; // 0: not done yet
    QString mRewardSpace;

    static std::shared_ptr<NewbieTask> createNewbieTaskFromDictionary(const QVariantMap &task);
};
