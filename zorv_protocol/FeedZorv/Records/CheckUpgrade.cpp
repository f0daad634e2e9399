/*
 * Reads the offered version, its download address and its note from the "data" object of an
 * answer.
 */
#include "CheckUpgrade.h"

#include "AnswerValue.h"

std::shared_ptr<CheckUpgrade> CheckUpgrade::createCheckUpgradeFromDictionary(const QVariantMap &answer)
{
    const QVariant dataValue = AnswerValue::get(answer, QStringLiteral("data"));
    // An empty "data" object still passes and yields a record, so a non-null result alone does not
    // prove that a version was named.
    if (!AnswerValue::isMap(dataValue))
        return nullptr;
    const QVariantMap data = dataValue.toMap();
    auto upgrade = std::make_shared<CheckUpgrade>();
    upgrade->mNewVersion = AnswerValue::string(data, QStringLiteral("newVersion"));
    upgrade->mNewVersionDownloadUrl = AnswerValue::url(data, QStringLiteral("downloadUrl"));
    upgrade->mInfo = AnswerValue::string(data, QStringLiteral("info"));
    return upgrade;
}
