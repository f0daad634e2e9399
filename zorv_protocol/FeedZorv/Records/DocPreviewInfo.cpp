/*
 * Reads a page count and a base URL from an answer, then derives single-page addresses from that
 * URL.
 */
#include "DocPreviewInfo.h"

#include "RecordSupport.h"
#include "ZorvFormat.h"

using namespace AnswerValue;

std::shared_ptr<DocPreviewInfo> DocPreviewInfo::createInfoFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    auto r = std::make_shared<DocPreviewInfo>();
    r->mTotalNum = int32(answer, QStringLiteral("num"));
    r->mUrl = urlAddingScheme(answer, QStringLiteral("url"));
    return r;
}

QString DocPreviewInfo::getPreViewUrlForPageNo(qint32 pageNo) const
{
    if (mUrl.isNull())
        return QString();
    // Page 3 gives the base URL followed by "&p=3".
    return zformat(QStringLiteral("%@&p=%d"), {mUrl, pageNo});
}
