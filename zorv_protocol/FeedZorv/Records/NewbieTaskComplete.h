#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The answer of completing onboarding tasks.
struct NewbieTaskComplete {
    qint32 mTaskStatus = 0;
    QString mRewardSpace;

    static std::shared_ptr<NewbieTaskComplete> createNewbieTaskCompleteFromDictionary(const QVariantMap &answer);
};
