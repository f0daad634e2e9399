/*
 * Fills file records from the two shapes a node can take: plain keys, read by fillFromNode in a
 * list, wall or detail form, and underscore keys, read by fillFromUnderscoreNode. The factories
 * check their input and hand a fresh record to one of these fillers. Download URLs of list and
 * underscore nodes also get the viewer's id, obtained from a process-wide callback, so the
 * callback has to be set before such nodes are read. The remaining functions compare download URLs
 * and derive thumbnail variants by matching patterns in the URL text.
 */
#include "File.h"

#include "PathOperator.h"
#include "RecordSupport.h"

#include <QMutex>
#include <QRegularExpression>

using namespace AnswerValue;

namespace {
// Guards viewerSource against being replaced while another thread copies it.
QMutex viewerMutex;
std::function<QString()> viewerSource;

// The download URL rule: "%@&vui=%@" with the viewer's id; nothing without a URL.
QString withViewer(const QString &url)
{
    if (url.isNull())
        return QString();
    // Without a source the URL still ends in "&vui=", followed by nothing.
    return url + QLatin1String("&vui=") + File::viewerUserId();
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
        // The callback is copied under the lock and run after its release, so a slow callback
        // blocks nobody and one that calls setViewerUserIdSource does not deadlock.
        source = viewerSource;
    }
    return source ? source() : QString();
}

QString File::downloadURLWithViewer(const QVariantMap &node, const QString &key)
{
    return withViewer(url(node, key));
}

namespace {
// The keys of a node, read once per node.
enum NodeKey {
    // Each enumerator is the position of its key in nodeKeys(), so both lists must keep the same
    // order and length; a key inserted in only one of them shifts all later reads.
    kName, kType, kSubFileNum, kSubDirNum, kNodeId, kGcid, kCid, kSize, kStatus, kReadableSize, kLastModified,
    kUrl, kIcon, kThumb, kThumbW, kThumbH, kPath, kDesc, kIsOfficial, kUserId, kThemeNodeId, kThemeNodeName,
    kOperator, kOperatorNickname, kOperatorUsername, kFromThemeUserId, kFrom, kFromThemeNodeId,
    kFromThemeNodeName, kAuditTips, kFileStatus, kPageUrl
};
const RecordSupport::KeySet &nodeKeys()
{
    // Built once, on the first call, and shared by later nodes.
    static const RecordSupport::KeySet keys{
        "name", "type", "subFileNum", "subDirNum", "nodeId", "gcid", "cid", "size", "status", "readableSize", "lastModified",
        "url", "icon", "thumb", "thumbW", "thumbH", "path", "desc", "isOfficial", "userId", "themeNodeId", "themeNodeName",
        "operator", "operatorNickname", "operatorUsername", "fromThemeUserId", "from", "fromThemeNodeId",
        "fromThemeNodeName", "auditTips", "fileStatus", "pageUrl"};
    return keys;
}

QString parentWithSeparator(const QVariant &pathValue)
{
    const QString path = string(pathValue);
    if (path.isNull())
        return QString();
    return PathOperator::stringByDeletingLastPathComponent(path) + QLatin1Char('/');
}
} // namespace

void File::fillFromNode(File &f, const QVariantMap &node, NodeForm form)
{
    const RecordSupport::KeyedValues d(node, nodeKeys());
    f.mName = string(d[kName]);
    f.mIsDir = int32(d[kType]) == 2;
    if (form == NodeForm::List) {
        f.mSubFileNum = int32(d[kSubFileNum]);
        f.mSubDirNum = int32(d[kSubDirNum]);
    }
    f.mNodeId = string(d[kNodeId]);
    f.mGCId = string(d[kGcid]);
    f.mCId = string(d[kCid]);
    f.mSize = uint64(d[kSize]);
    f.mStatus = int32(d[kStatus]);
    f.mReadableSize = string(d[kReadableSize]);
    f.mLastModified = RecordSupport::date(d[kLastModified]);
    // Only the list form appends the viewer's id; wall and detail records keep the URL without it.
    f.mDownloadURL = form == NodeForm::List ? withViewer(url(d[kUrl])) : url(d[kUrl]);
    if (form != NodeForm::Detail)
        f.mIconURL = url(d[kIcon]);
    f.mThumb = url(d[kThumb]);
    if (form == NodeForm::Wall) {
        f.mThumbWidth = int32(d[kThumbW]);
        f.mThumbHeight = int32(d[kThumbH]);
    }
    f.mPath = parentWithSeparator(d[kPath]);
    f.mDesc = string(d[kDesc]);
    f.mIsOfficial = int32(d[kIsOfficial]);
    f.mFolderUserId = string(d[kUserId]);
    f.mFolderNodeId = string(d[kThemeNodeId]);
    f.mFolderNodeName = string(d[kThemeNodeName]);
    f.mOperatorUserId = string(d[kOperator]);
    f.mOperatorNickName = string(d[kOperatorNickname]);
    f.mOperatorUserName = string(d[kOperatorUsername]);

    // The source user id decides the origin: 0 gives mFromType 0 and leaves the source folder
    // fields alone, while 42 gives mFromType 1 and mFromFolderUserId "42".
    const quint64 fromUser = uint64(d[kFromThemeUserId]);
    if (fromUser == 0) {
        f.mFromType = 0;
        f.mUploadFromType = int32(d[kFrom]);
    } else {
        f.mFromType = 1;
        f.mFromFolderUserId = QString::number(fromUser);
        f.mFromFolderNodeId = string(d[kFromThemeNodeId]);
        f.mFromFolderNodeName = string(d[kFromThemeNodeName]);
        // In the list form a node with a source user leaves mUploadFromType unchanged, which is 0
        // in a fresh record.
        if (form != NodeForm::List) {
            f.mUploadFromType = int32(d[kFrom]);
            const QString src = f.mFromFolderNodeId;
            // Null and empty differ here: a present but empty node id gives 1, while a null or a
            // filled one gives 0.
            f.mSrcFolderStatus = (!src.isNull() && src.isEmpty()) ? 1 : 0;
        }
    }
    if (form == NodeForm::Wall) {
        const QString tips = string(d[kAuditTips]);
        // Type 0 requires tips that are present and empty. Null tips give 1, just as a non-empty
        // text does.
        f.mFileFilteredType = (!tips.isNull() && tips.isEmpty()) ? 0 : 1;
        f.mFileFilteredTips = tips;
        f.mFileStatus = int32(d[kFileStatus]);
    }
    f.mPageUrl = url(d[kPageUrl]);
}

void File::fillFromUnderscoreNode(File &f, const QVariantMap &d)
{
    // Name and parent path are both cut from this one value: "/docs/a.txt" gives "a.txt" and
    // "/docs/". A null value leaves both fields as they were.
    const QString fullName = string(d, QStringLiteral("_name"));
    if (!fullName.isNull()) {
        f.mName = PathOperator::lastPathComponent(fullName);
        QString parent = PathOperator::stringByDeletingLastPathComponent(fullName);
        // The separator is added only when missing, so a parent that already ends in a slash does
        // not get a second one.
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
    // "nodeInfo" can be an object and still hold nothing, hence the second check.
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
    // This has to precede the comparison, because two null strings compare equal in Qt and would
    // count as the same file.
    if (a.isNull() || b.isNull())
        return false;
    if (a == b)
        return true;
    static const QRegularExpression g(QStringLiteral("g=.*?&"));
    static const QRegularExpression ni(QStringLiteral("&ni=.*?&"));
    // The parameters are taken from a and only searched for as text in b. With "g=12&ni=7&x=1" in
    // a, b must contain both "g=12&" and "&ni=7&"; the order and the other parameters do not
    // matter.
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
    // Swaps the trailing "s=t" for the chosen size: code 104 turns a final "s=t" into "s=m", and
    // an unlisted code has already returned null.
    return mThumb.left(m.capturedStart()) + size;
}
