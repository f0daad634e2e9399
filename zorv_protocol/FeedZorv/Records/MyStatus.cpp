/*
 * Reads the viewer's follow state from the "data" object of an answer, or gives nothing without
 * that object. The user id is normalised to unsigned decimal text, while "follower" and the time
 * keep their text form.
 */
#include "MyStatus.h"

#include "RecordSupport.h"

using namespace AnswerValue;

std::shared_ptr<MyStatus> MyStatus::createStatusFromDictionary(const QVariantMap &answer)
{
    if (!RecordSupport::hasObject(answer, QStringLiteral("data")))
        return nullptr;
    const QVariantMap d = map(answer, QStringLiteral("data"));
    auto r = std::make_shared<MyStatus>();
    r->mUserId = RecordSupport::llu(d, QStringLiteral("userId"));
    r->mNodeId = string(d, QStringLiteral("nodeId"));
    r->mFollower = string(d, QStringLiteral("follower"));
    r->mTime = string(d, QStringLiteral("ts"));
    r->mStatus = int32(d, QStringLiteral("status"));
    return r;
}
