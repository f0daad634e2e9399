#include "File.h"

#include "PathOperator.h"
#include "RecordSupport.h"
#include "ZorvFormat.h"

#include <QMutex>
#include <QRegularExpression>

using namespace AnswerValue;

namespace {
QMutex viewerMutex;
std::function<QString()> viewerSource;

QString parentWithSeparator(const QVariantMap &node, const QString &key)
{
    const QString path = string(node, key);
    if (path.isNull())
        return QString();
    return zformat(QStringLiteral("%@/"), {PathOperator::stringByDeletingLastPathComponent(path)});
}
} // namespace

void File::setViewerUserIdSource(std::function<QString()> source)
{
    QMutexLocker lock(&viewerMutex);
    viewerSource = std::move(source);
}

QString File::viewerUserId()
{
    std::function<QString()> source;
    {
        QMutexLocker lock(&viewerMutex);
        source = viewerSource;
    }
    return source ? source() : QString();
}

QString File::downloadURLWithViewer(const QVariantMap &node, const QString &key)
{
    const QString u = url(node, key);
    if (u.isNull())
        return QString();
    return zformat(QStringLiteral("%@&vui=%@"), {u, viewerUserId()});
}

void File::fillFromNode(File &f, const QVariantMap &d, NodeForm form)
{
    f.mName = string(d, QStringLiteral("name"));
    f.mIsDir = int32(d, QStringLiteral("type")) == 2;
    if (form == NodeForm::List) {
        f.mSubFileNum = int32(d, QStringLiteral("subFileNum"));
        f.mSubDirNum = int32(d, QStringLiteral("subDirNum"));
    }
    f.mNodeId = string(d, QStringLiteral("nodeId"));
    f.mGCId = string(d, QStringLiteral("gcid"));
    f.mCId = string(d, QStringLiteral("cid"));
    f.mSize = uint64(d, QStringLiteral("size"));
    f.mStatus = int32(d, QStringLiteral("status"));
    f.mReadableSize = string(d, QStringLiteral("readableSize"));
    f.mLastModified = RecordSupport::date(d, QStringLiteral("lastModified"));
    f.mDownloadURL = form == NodeForm::List ? downloadURLWithViewer(d, QStringLiteral("url")) : url(d, QStringLiteral("url"));
    if (form != NodeForm::Detail)
        f.mIconURL = url(d, QStringLiteral("icon"));
    f.mThumb = url(d, QStringLiteral("thumb"));
    if (form == NodeForm::Wall) {
        f.mThumbWidth = int32(d, QStringLiteral("thumbW"));
        f.mThumbHeight = int32(d, QStringLiteral("thumbH"));
    }
    f.mPath = parentWithSeparator(d, QStringLiteral("path"));
    f.mDesc = string(d, QStringLiteral("desc"));
    f.mIsOfficial = int32(d, QStringLiteral("isOfficial"));
    f.mFolderUserId = string(d, QStringLiteral("userId"));
    f.mFolderNodeId = string(d, QStringLiteral("themeNodeId"));
    f.mFolderNodeName = string(d, QStringLiteral("themeNodeName"));
    f.mOperatorUserId = string(d, QStringLiteral("operator"));
    f.mOperatorNickName = string(d, QStringLiteral("operatorNickname"));
    f.mOperatorUserName = string(d, QStringLiteral("operatorUsername"));

    const quint64 fromUser = uint64(d, QStringLiteral("fromThemeUserId"));
    if (fromUser == 0) {
        f.mFromType = 0;
        f.mUploadFromType = int32(d, QStringLiteral("from"));
    } else {
        f.mFromType = 1;
        f.mFromFolderUserId = zformat(QStringLiteral("%llu"), {fromUser});
        f.mFromFolderNodeId = string(d, QStringLiteral("fromThemeNodeId"));
        f.mFromFolderNodeName = string(d, QStringLiteral("fromThemeNodeName"));
        if (form != NodeForm::List) {
            f.mUploadFromType = int32(d, QStringLiteral("from"));
            const QString src = f.mFromFolderNodeId;
            f.mSrcFolderStatus = (!src.isNull() && src.isEmpty()) ? 1 : 0;
        }
    }
    if (form == NodeForm::Wall) {
        const QString tips = string(d, QStringLiteral("auditTips"));
        f.mFileFilteredType = (!tips.isNull() && tips.isEmpty()) ? 0 : 1;
        f.mFileFilteredTips = tips;
        f.mFileStatus = int32(d, QStringLiteral("fileStatus"));
    }
    f.mPageUrl = url(d, QStringLiteral("pageUrl"));
}

void File::fillFromUnderscoreNode(File &f, const QVariantMap &d)
{
    const QString fullName = string(d, QStringLiteral("_name"));
    if (!fullName.isNull()) {
        f.mName = PathOperator::lastPathComponent(fullName);
        QString parent = PathOperator::stringByDeletingLastPathComponent(fullName);
        if (!parent.endsWith(QLatin1Char('/')))
            parent += QLatin1Char('/');
        f.mPath = parent;
    }
    f.mIsDir = int32(d, QStringLiteral("_type")) == 2;
    f.mNodeId = string(d, QStringLiteral("_nodeid"));
    f.mGCId = string(d, QStringLiteral("_gcid"));
    f.mCId = string(d, QStringLiteral("_cid"));
    f.mSize = uint64(d, QStringLiteral("_size"));
    f.mStatus = int32(d, QStringLiteral("_status"));
    f.mLastModified = RecordSupport::date(d, QStringLiteral("_last_modified"));
    f.mDownloadURL = downloadURLWithViewer(d, QStringLiteral("_url"));
    f.mIconURL = url(d, QStringLiteral("_icon"));
    f.mThumb = url(d, QStringLiteral("_thumb"));
    f.mFromFolderUserId = string(d, QStringLiteral("_from_userid"));
    f.mFromFolderNodeId = string(d, QStringLiteral("_theme_nodeid"));
    f.mFromFolderNodeName = string(d, QStringLiteral("_from_theme_nodeid"));
    f.mUploadFromType = int32(d, QStringLiteral("_from"));
}

std::shared_ptr<File> File::createFileFromDictionary(const QVariantMap &node)
{
    if (node.isEmpty())
        return nullptr;
    auto f = std::make_shared<File>();
    fillFromNode(*f, node, NodeForm::List);
    return f;
}

std::shared_ptr<File> File::createEntireFileFromDictionary(const QVariantMap &data)
{
    if (int32(data, QStringLiteral("auth")) != 1 || !RecordSupport::hasObject(data, QStringLiteral("nodeInfo")))
        return nullptr;
    const QVariantMap node = map(data, QStringLiteral("nodeInfo"));
    if (node.isEmpty())
        return nullptr;
    auto f = std::make_shared<File>();
    fillFromUnderscoreNode(*f, node);
    f->mTopicStatus = int32(data, QStringLiteral("viewStatus"));
    f->mTopicFollowerStatus = int32(data, QStringLiteral("followingStatus"));
    return f;
}

bool File::isSameDownloadURL(const QString &a, const QString &b)
{
    if (a.isNull() || b.isNull())
        return false;
    if (a == b)
        return true;
    static const QRegularExpression g(QStringLiteral("g=.*?&"));
    static const QRegularExpression ni(QStringLiteral("&ni=.*?&"));
    const QRegularExpressionMatch mg = g.match(a);
    if (!mg.hasMatch() || !b.contains(mg.captured()))
        return false;
    const QRegularExpressionMatch mni = ni.match(a);
    return mni.hasMatch() && b.contains(mni.captured());
}

QString File::getThumbURL(qint32 sizeCode) const
{
    static const QRegularExpression ending(QStringLiteral("s=t$"));
    if (mThumb.isNull())
        return QString();
    const QRegularExpressionMatch m = ending.match(mThumb);
    if (!m.hasMatch())
        return QString();
    QString size;
    switch (sizeCode) {
    case 100: size = QStringLiteral("s=st"); break;
    case 101: size = QStringLiteral("s=t"); break;
    case 103: size = QStringLiteral("s=s"); break;
    case 104: size = QStringLiteral("s=m"); break;
    case 105: size = QStringLiteral("s=l"); break;
    default: return QString();
    }
    return mThumb.left(m.capturedStart()) + size;
}
