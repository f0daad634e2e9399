/*
 * Reads the recommended application from "adapt" inside "data". Only "data" is checked, so a
 * non-null record does not prove that an application was named.
 */
#include "FileAdapterInfo.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<FileAdapterInfo> FileAdapterInfo::createFileAdapterInfoFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty() || !RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap adapt = map(map(answer, QStringLiteral("data")), QStringLiteral("adapt"));
    auto r = std::make_shared<FileAdapterInfo>();
    r->mRefererUrl = url(adapt, QStringLiteral("refererUrl"));
    r->mAppName = string(adapt, QStringLiteral("name"));
    return r;
}
