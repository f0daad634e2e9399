/*
 * Shows the details of a file beside its preview: type and size, time, description, uploader,
 * topic, like and save counts, and where the file came from. setFileInfo fills in what the File
 * itself holds, while the user name, portrait and counts come through their own setters;
 * setInfoWithFilePath serves a file known by its path alone. Taps read the file afresh through
 * currentFile, which goes by way of the preview host, so without a host the topic button and the
 * source link do nothing. The layout is computed by hand, and setters that change a text's width
 * also move its neighbours.
 */
#include "FileInfoView.h"

#include "BrowserController.h"
#include "File.h"
#include "FileConsumer.h"
#include "FilePreview.h"
#include "QFDateUtility.h"
#include "QFSystem.h"
#include "QFZorvFileNameUtility.h"
#include "User.h"
#include "UserPortraitView.h"
#include "UserThemeRoom.h"
#include "WrapAnywhereLabel.h"
#include "ZorvButton.h"
#include "ZorvExtention.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>

namespace {
const QColor kGrey(149, 149, 149);
const QColor kGreen(127, 184, 6);
const QColor kTypeGreen(158, 202, 91);
const QColor kLine(239, 239, 239);
const QColor kLightGrey(180, 180, 180);
constexpr const char *kJumpToTopic = "Jump_to_Content_Topic_Notification";
// Longest extension typeText shows in full for a file type that is not supported.
constexpr int kMaxExtension = 6;
// The mSrcFolderStatus with which sourceText shows "转存" in place of a folder name.
constexpr int kNoSrcFolder = 1;

QLabel *makeLabel(QWidget *parent, const QRect &frame, qreal size, const QColor &color, Qt::Alignment align,
                  const QColor &background = Qt::transparent)
{
    auto *l = new QLabel(parent);
    // QLabel's default guesses whether a text is rich text, so a user or file name with tags in it
    // would be shown as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(ZorvView::systemFont(size));
    l->setAlignment(align | Qt::AlignVCenter);
    // QColor::name() leaves out the alpha, which would turn the transparent colour into black, so
    // it is spelled out as a keyword.
    l->setStyleSheet(QStringLiteral("color: %1; background: %2;")
                         .arg(color.name(), background == Qt::transparent ? QStringLiteral("transparent")
                                                                           : background.name()));
    return l;
}

int textWidth(const QString &text, const QFont &font)
{
    // Rounded up, since a label cut to the whole pixels below the real width could lose the end of
    // its text.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

} // namespace

FileInfoView::FileInfoView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    const int w = frame.width();
    mFileTypeLabel = makeLabel(this, QRect(20, 21, 93, 18), 12, Qt::white, Qt::AlignHCenter, kTypeGreen);
    // The right edge keeps 20 from the border: with a width of 300, x is 175.5 cut to 175, and 175
    // + 105 = 280.
    mTimeLabel = makeLabel(this, QRect(int(w - 124.5), 21, 105, 18), 12, kGrey, Qt::AlignRight);
    auto *line = new ZorvImageView(this);
    line->setBackgroundColor(kLine);
    line->setGeometry(20, 52, w - 40, 1);
    mFileDescLabel = new WrapAnywhereLabel(this);
    mFileDescLabel->setFont(ZorvView::systemFont(14));
    mFileDescLabel->setColor(kGrey);
    // The height stays 0 until setFileInfo brings a description.
    mFileDescLabel->setGeometry(20, 68, w - 40, 0);

    mUserAndTopicSubview = new QWidget(this);
    mUserAndTopicSubview->setGeometry(20, int(mUserAndTopicSubviewY), w - 40, 100);
    const int bw = w - 40;
    mUserImageView = new UserPortraitView(QRect(0, 0, 30, 30), mUserAndTopicSubview);
    mUserImageView->setBackgroundColor(QColor(220, 220, 220));
    auto *name = new QLabel(mUserAndTopicSubview);
    new ZorvTapGestureRecognizer(name, [this](ZorvTapGestureRecognizer *) { tapUserNameLabel(); });
    mUserNameLabel = name;
    mUserNameLabel->setTextFormat(Qt::PlainText);
    mUserNameLabel->setGeometry(39, 6, 75, 18);
    mUserNameLabel->setFont(ZorvView::systemFont(14));
    mUserNameLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kGreen.name()));
    mTxtLabel = makeLabel(mUserAndTopicSubview, QRect(119, 6, bw - 119, 18), 14, kGrey, Qt::AlignRight);
    mTxtLabel->setText(QStringLiteral("上传了该文件到"));
    mTopicButton = new ZorvButton(mUserAndTopicSubview);
    mTopicButton->setGeometry(0, 35, bw, 27);
    mTopicButton->setBackgroundImage(ZorvImage::named(QStringLiteral("file_topic_btn.png")));
    mTopicButton->setFont(ZorvView::systemFont(13));
    mTopicButton->setTitleColor(kGrey);
    connect(mTopicButton, &ZorvButton::clicked, this, &FileInfoView::topicAct);
    auto *likeIcon = new ZorvImageView(ZorvImage::named(QStringLiteral("like_small.png")), mUserAndTopicSubview);
    likeIcon->setGeometry(0, 72, 20, 20);
    auto *saveIcon = new ZorvImageView(ZorvImage::named(QStringLiteral("save_small.png")), mUserAndTopicSubview);
    saveIcon->setGeometry(110, 72, 20, 20);
    mLikeLabel = makeLabel(mUserAndTopicSubview, QRect(22, 72, 85, 20), 14, kLightGrey, Qt::AlignLeft);
    mSaveLabel = makeLabel(mUserAndTopicSubview, QRect(130, 72, 85, 20), 14, kLightGrey, Qt::AlignLeft);

    // Width 0 and the positions here and on the next label are what setFromString computes for an
    // empty text.
    mFromLabel = makeLabel(this, QRect(w - 20, 303, 0, 20), 13, kGreen, Qt::AlignLeft);
    mStaticFromLabel = makeLabel(this, QRect(w - 55, 303, 30, 20), 13, kGrey, Qt::AlignLeft);
    mStaticFromLabel->setText(QStringLiteral("来自"));
    mFromButton = new QPushButton(this);
    mFromButton->setGeometry(150, 300, 100, 25);
    mFromButton->setFlat(true);
    mFromButton->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // A tap area over the link's text, which takes no keys: no focus and no focus frame.
    mFromButton->setFocusPolicy(Qt::NoFocus);
    connect(mFromButton, &QPushButton::clicked, this, &FileInfoView::onTapFromLabel);
}

FileInfoView::~FileInfoView()
{
    mController.reset();
}

QString FileInfoView::cutString(const QString &s, qint32 length)
{
    // A negative length gives an empty string, and a null string stays null.
    if (s.isNull() || length >= s.size())
        return s;
    return s.left(qMax(0, length));
}

QString FileInfoView::getFolderNameFromPath(const QString &path)
{
    // "/Work/2012/a.pdf" gives "Work", and "/Work" gives "Work" too. A path that does not begin
    // with a slash gives a null string.
    if (path.isNull() || !path.startsWith(QLatin1Char('/')))
        return QString();
    const QString rest = path.mid(1);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    return slash < 0 ? rest : rest.left(slash);
}

QString FileInfoView::typeText(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString ext = dot < 0 ? QString() : name.mid(dot + 1).toUpper();
    // An unsupported "a.download" becomes "DOWNLOAD", 8 characters and over the limit, and is
    // shown as "DOWNL..". A name without a dot gives an empty text, for which setFileInfo hides
    // the label.
    if (!QFZorvFileNameUtility::isSupportedFile(name) && ext.size() > kMaxExtension)
        ext = zformat(QStringLiteral("%@.."), {cutString(ext, 5)});
    return ext;
}

QString FileInfoView::sourceText(const File &f)
{
    // A file with mFromType 1 is described by its source folder; for the others the upload type
    // decides.
    if (f.mFromType == 1)
        return f.mSrcFolderStatus == kNoSrcFolder ? QStringLiteral("转存") : f.mFromFolderNodeName;
    switch (f.mUploadFromType) {
    case 0: return QStringLiteral("网页");
    case 1: return QStringLiteral("iPad客户端");
    case 2: return QStringLiteral("PC客户端");
    case 3: return QStringLiteral("离线");
    case 4: return QStringLiteral("Android客户端");
    case 5: return QStringLiteral("iPhone客户端");
    case 6:
    case 7: {
        // These two types name the site of the page they came from, and fall back to the general
        // text when there is no address or no site can be taken from it.
        if (f.mPageUrl.isEmpty())
            return QStringLiteral("采集而来");
        const QString site = ZorvExtention::getSiteFirstLevelRealmName(f.mPageUrl);
        return site.isNull() ? QStringLiteral("采集而来") : site;
    }
    default: return QStringLiteral("未知来源");
    }
}

void FileInfoView::setFileInfo(const std::shared_ptr<File> &file)
{
    if (!file)
        return;
    const File &f = *file;
    const QString ext = typeText(f.mName);
    mFileDescLabel->setText(f.mDesc);
    mFileTypeLabel->setText(zformat(QStringLiteral(" %@ | %@"), {ext, f.mReadableSize}));
    const QFontMetricsF fm(mFileTypeLabel->font());
    // Fitted to the text because the label has a coloured background, which would otherwise keep
    // its old width.
    mFileTypeLabel->resize(int(std::ceil(fm.horizontalAdvance(mFileTypeLabel->text()))), int(std::ceil(fm.height())));
    mFileTypeLabel->setHidden(ext.isEmpty());
    mTimeLabel->setText(QFDateUtility::newsfeedGetTimeIntervalDescriptionFromDate(f.mLastModified));
    // A null folder name leaves the topic button as it was, while an empty one is replaced by the
    // first folder of the path.
    if (!f.mFolderNodeName.isNull())
        setTopicName(f.mFolderNodeName.isEmpty() ? getFolderNameFromPath(f.mPath) : f.mFolderNodeName);
    const auto user = QFSystem::getUser();
    // Like and save are switched off for the user's own file. With no user signed in, or with an
    // empty id, the file counts as someone else's.
    const bool mine = user && !user->mUserId.isEmpty() && user->mUserId == f.mUserId;
    if (FilePreviewHost *host = mController.get())
        if (FilePreview *panel = host->filePreview())
            panel->setLikeAndSaveEnabled(!mine);
    const QRect block = mUserAndTopicSubview->geometry();
    if (!f.mDesc.isEmpty()) {
        // The block with the user and topic follows the description, whose height is limited by
        // kMaxDescHeight. A description 40 high puts the block 55 below its resting place; without
        // one it returns there, so values from the previous file do not linger.
        const double h = WrapAnywhereLabel::heightOf(f.mDesc, mFileDescLabel->font(), mFileDescLabel->width(), kMaxDescHeight);
        mFileDescLabel->resize(mFileDescLabel->width(), int(h));
        mUserAndTopicSubview->move(block.x(), int(mUserAndTopicSubviewY + h + 15));
    } else {
        mFileDescLabel->resize(mFileDescLabel->width(), 0);
        mUserAndTopicSubview->move(block.x(), int(mUserAndTopicSubviewY));
    }
    setFromString(sourceText(f));
}

void FileInfoView::setFromString(const QString &text)
{
    mFromLabel->setText(text);
    const int tw = textWidth(text, mFromLabel->font());
    // The text ends 20 from the right border and "来自" stands 5 to its left. With a width of 300
    // and a text of 60, x is 220, and the 30 wide label moves to 185.
    const int x = width() - tw - 20;
    mFromLabel->setGeometry(x, 303, tw, 20);
    mStaticFromLabel->move(x - 5 - mStaticFromLabel->width(), 303);
}

void FileInfoView::setUserName(const QString &name)
{
    mUserNameLabel->setText(name);
    // The name may use the block up to 5 from its right edge, and a longer one is elided. In a
    // block 260 wide with the name at 39, the limit is 216.
    const int maxWidth = mUserAndTopicSubview->width() - mUserNameLabel->x() - 5;
    const int tw = qMin(textWidth(name, mUserNameLabel->font()), maxWidth);
    mUserNameLabel->resize(tw, mUserNameLabel->height());
    mUserNameLabel->setText(mUserNameLabel->fontMetrics().elidedText(name, Qt::ElideRight, tw));
    const int x = mUserNameLabel->x() + tw + 5;
    // The text after the name takes what is left: in that block a name 80 wide puts it at 124 with
    // a width of 136. A name at the limit leaves it 0.
    mTxtLabel->setGeometry(x, mTxtLabel->y(), qMax(0, mUserAndTopicSubview->width() - mUserNameLabel->x() - tw - 5),
                           18);
}

void FileInfoView::setTopicName(const QString &name)
{
    mTopicButton->setTitle(name);
}

void FileInfoView::setLikeCount(qint32 count)
{
    mLikeLabel->setText(zformat(QStringLiteral("%d次"), {count}));
}

void FileInfoView::setSaveCount(qint32 count)
{
    mSaveLabel->setText(zformat(QStringLiteral("%d次"), {count}));
    // The number is kept apart from the label, which holds it as formatted text.
    mSaveNo = count;
}

void FileInfoView::setLikeCount(qint32 likes, qint32 saves)
{
    setLikeCount(likes);
    setSaveCount(saves);
}

void FileInfoView::setUserImageWithPath(const QString &path, const QString &userId)
{
    mUserImageView->setImageWithContentsOfFile(path);
    mUserImageView->setUserId(userId);
}

void FileInfoView::tapUserNameLabel()
{
    // Passed on to the portrait, so that tapping the name or the picture has the same effect.
    mUserImageView->onTap(nullptr);
}

std::shared_ptr<File> FileInfoView::currentFile() const
{
    FilePreviewHost *host = mController.get();
    if (!host)
        return nullptr;
    // The consumer's file takes precedence over the one the host was opened with, which is used
    // when there is no consumer or its model holds no file.
    if (FileConsumer *c = host->consumer())
        if (auto f = c->fileModel()->fileItem())
            return f;
    return host->originFileItem();
}

void FileInfoView::openTopic(const QString &userId, const QString &nodeId, const QString &name)
{
    auto *room = new UserThemeRoom(userId, QString(), userId, nodeId, name);
    ZorvUIManager::showViewControllerWithNavigationController(room, true);
    // Posted after the room has been handed to the UI manager.
    ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kJumpToTopic));
}

void FileInfoView::topicAct()
{
    FilePreviewHost *host = mController.get();
    if (!host)
        return;
    // The permission is checked before the file is looked at, and a refusal is left to the host to
    // handle.
    if (!host->haveTopicAuth()) {
        host->haveNOTopciAuthHandle();
        return;
    }
    const auto f = currentFile();
    // Both ids are needed to open the room. The name is passed empty below.
    if (!f || f->mFolderUserId.isEmpty() || f->mFolderNodeId.isEmpty())
        return;
    openTopic(f->mFolderUserId, f->mFolderNodeId, QString());
}

void FileInfoView::onTapFromLabel()
{
    const auto f = currentFile();
    if (!f)
        return;
    // Files taken from a web page open that page. The notification is posted even if the address
    // is null, and the folder branch below is not reached.
    if (f->mUploadFromType == 6 || f->mUploadFromType == 7) {
        if (!f->mPageUrl.isNull())
            ZorvUIManager::showModelViewControllerInTopView(new BrowserController(f->mPageUrl, f->mName), true);
        ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kJumpToTopic));
        return;
    }
    // The folder opens only with status 0 and both ids present, so a source shown as "转存", which
    // has status 1, does not react to a tap.
    if (f->mFromType == 1 && f->mSrcFolderStatus == 0 && !f->mFromFolderUserId.isEmpty()
        && !f->mFromFolderNodeId.isEmpty())
        openTopic(f->mFromFolderUserId, f->mFromFolderNodeId, f->mFromFolderNodeName);
}

void FileInfoView::emptyAllInfo()
{
    mFileTypeLabel->clear();
    mFileDescLabel->setText(QString());
    mUserNameLabel->clear();
    mTimeLabel->clear();
    mLikeLabel->clear();
    mSaveLabel->clear();
    mTopicButton->setTitle(QString());
    // The button has a separate title for its disabled state, so both are cleared before it is
    // disabled.
    mTopicButton->setTitle(QString(), ZorvButton::Disabled);
    mTopicButton->setEnabled(false);
}

void FileInfoView::setInfoWithFilePath(const QString &path, const QString &desc, const QString &userName,
                                       const QString &source)
{
    // Must come first, because it clears the description, user name, topic and type that are set
    // below. It also leaves the topic button disabled, as a plain path brings no topic ids.
    emptyAllInfo();
    mFileDescLabel->setText(desc);
    setUserName(userName);
    setTopicName(source);
    const QFileInfo info(path);
    const QString ext = info.suffix().toUpper();
    // The size is the plain number of bytes, unlike the readable size in setFileInfo.
    mFileTypeLabel->setText(zformat(QStringLiteral("%@ | %lld"), {ext, info.size()}));
    // QFileInfo reports size 0 for a file that does not exist, so the label is hidden for a
    // missing file as well as for an empty one or one without an extension.
    mFileTypeLabel->setHidden(ext.isEmpty() || info.size() == 0);
}
