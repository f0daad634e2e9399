/*
 * Shows one file as a tile on a waterfall page, with its picture or type icon, name, description,
 * uploader, topic and origin line, and opens the matching screen on a tap. Construction runs in a
 * fixed order: frame, layout style, notification observers, rectangles, widgets, then their
 * content. A thumbnail comes either at once from the download centre's store or later by
 * notification, matched by the URL written into the shared WfFile. While a favourites room is on
 * top, a file with a non-zero status shows a mark instead of its picture and an alert instead of
 * its preview.
 */
#include "CompoundedListingFileView.h"

#include "FeedZorv.h"
#include "FilePreviewController.h"
#include "QFDateUtility.h"
#include "QFDownloadCenter.h"
#include "QFSystem.h"
#include "QFZorvFileNameUtility.h"
#include "TileServices.h"
#include "ZorvAppLog.h"
#include "User.h"
#include "UserFavoriteRoom.h"
#include "UserMainRoom.h"
#include "UserThemeRoom.h"
#include "WfFile.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvExtention.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvFormat.h"
#include "PortraitImageView.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <cmath>

namespace {
// Posted with a user id as its object; getLogoNotification ignores ids other than the uploader's.
const QString kPortraitUpdate = QStringLiteral("NOTIFICATION_User_Portrait_Update");
// Carries the user's new like count, as returned by the server call that removed the like.
const QString kLikeCountChanged = QStringLiteral("User_Like_Count_Changed_Notification");
const QColor kGreen(77, 118, 54);
const QColor kLinkGreen(126, 184, 6);

// Drops the fraction towards zero, so that computed positions fall on whole pixels: 112.7 becomes
// 112.
qreal cut(qreal v)
{
    return std::trunc(v);
}

QFont sysFont(qreal size)
{
    return ZorvView::systemFont(size);
}

// One line of text measured for a width, cut at the tail.
QSizeF lineSize(const QString &text, qreal size, qreal width)
{
    // Callers pass widths left over after subtraction, which can be negative on a narrow tile, so
    // the width is held at 0 or more. The height limit is one line of the same font.
    const QFont f = sysFont(size);
    return ZorvLabel::textSize(text, f, QSizeF(qMax<qreal>(0, width), QFontMetricsF(f).lineSpacing()), 1,
                               ZorvLabel::TruncateTail);
}

ZorvLabel *makeLabel(QWidget *parent, qreal size, const QColor &color, ZorvLabel::LineBreakMode mode)
{
    auto *label = new ZorvLabel(parent);
    label->setFontSize(size);
    label->setTextColor(color);
    label->setLineBreakMode(mode);
    return label;
}

// Drops only the last extension: "a.tar.gz" gives "a.tar". A dot in first place is no separator,
// so ".profile" stays whole rather than becoming an empty title.
QString baseName(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Returns the text after the last dot without the dot, or an empty string, which hides the badge.
// "name." has nothing after the dot, and in "v1.2/readme" the tail "2/readme" contains a slash, so
// both give an empty string.
QString extensionOf(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && dot + 1 < name.size() && !name.mid(dot + 1).contains(QLatin1Char('/')) ? name.mid(dot + 1)
                                                                                                 : QString();
}
} // namespace

// Either pointer may be null: without a frame info the tile keeps its default geometry and uses
// style 0, and without a file the widgets are built but stay empty.
CompoundedListingFileView::CompoundedListingFileView(const std::shared_ptr<ModelFrameInfo> &info,
                                                     const std::shared_ptr<WfFile> &file, QWidget *parent)
    : CompoundedListingSubView(info, parent), mFileInfo(file)
{
    // Must come before initView, because the rectangles are computed from the tile's own width and
    // height.
    if (info)
        setGeometry(info->frame().toRect());
    initImagePos();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Observers are registered before initView, which may already ask for the thumbnail, so that
    // the answer finds a listener. Both callbacks capture this, hence the removal in the
    // destructor.
    auto &center = ZorvNotificationCenter::defaultCenter();
    center.addObserver(this, kPortraitUpdate, [this](const ZorvNotification &n) { getLogoNotification(n.object); });
    center.addObserver(this, QString::fromLatin1(QFDownloadCenter::kCallBackNotification),
                       [this](const ZorvNotification &n) { downloadCompleted(QFDownloadRet::fromNotification(n)); });
    initView();
}

CompoundedListingFileView::~CompoundedListingFileView()
{
    qCDebug(lcTiles) << "compound listing file view dealloc";
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    if (mAlert) {
        // The delegate is cleared before the alert is dismissed, so that the dismissal cannot call
        // back into a tile that is being destroyed.
        mAlert->setDelegate(nullptr);
        mAlert->dismissWithClickedButtonIndex(0);
    }
    // mRequestedThumb is non-empty only while a download is outstanding; downloadCompleted clears
    // it.
    if (!mRequestedThumb.isEmpty())
        QFDownloadCenter::defaultCenter()->cancelRequestThumbWithURL(mRequestedThumb);
}

// A style of -1 means none has been chosen. The 0 is stored in the frame info itself, so whoever
// reads the same object later sees the style that was drawn.
void CompoundedListingFileView::initImagePos()
{
    if (modelFrameInfo() && modelFrameInfo()->subviewImageStyle() == -1)
        modelFrameInfo()->setSubviewImageStyle(0);
}

// True while a favourites room is the top screen. roomUserId is optional and is written only when
// the answer is true.
bool CompoundedListingFileView::topIsFavoriteRoom(QString *roomUserId)
{
    auto *room = dynamic_cast<UserFavoriteRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
    if (room && roomUserId)
        *roomUserId = room->mUserId;
    return room != nullptr;
}

// Computes rectangles only and creates no widgets. Styles 0 and 5 put the picture above the text;
// the others are "lying", with the picture on the left and a text column on the right. Each text
// block is placed from the measured height of those before it, so the order is name, description,
// portrait, nickname, "上传到", topic.
void CompoundedListingFileView::initViewFrame(qint32 style)
{
    const qreal W = width();
    const qreal H = height();
    const bool lying = style != 0 && style != 5;
    const QString name = mFileInfo ? baseName(mFileInfo->mName) : QString();
    // Picture area, thumbnail size and the name's area.
    qreal nameMaxHeight = 50;
    if (style == 0) {
        mNeedFileImageSize = QSizeF(290, 118);
        fileImageFrame = QRectF(10, 10, W - 20, 0.5 * H - 20);
        nameMaxHeight = 30;
    } else if (style == 5) {
        mNeedFileImageSize = QSizeF(290, 377);
        fileImageFrame = QRectF(10, 10, W - 20, 0.7 * H - 20);
    } else {
        // Other lying styles leave mNeedFileImageSize as it was; while it is empty, showFileImage
        // asks for no thumbnail.
        if (style == 7)
            mNeedFileImageSize = QSizeF(424, 257);
        fileImageFrame = QRectF(10, 10, 0.7 * W - 20, H - 20);
    }
    const qreal pw = fileImageFrame.width();
    const qreal ph = fileImageFrame.height();
    // For a lying tile 600 x 300 the picture is 0.7 * 600 - 20 = 400 wide, so the column starts at
    // x = 420 and is 600 - 400 - 30 = 170 wide, which leaves a margin of 10 on the right.
    const qreal colX = lying ? pw + 20 : 10;
    const qreal colW = lying ? W - pw - 30 : W - 20;
    const QPointF nameAt = lying ? QPointF(pw + 20, 10) : QPointF(10, ph + 20);
    const QSizeF nameSize = name.isEmpty()
        ? QSizeF(0, 0)
        : ZorvLabel::textSize(name, sysFont(20), QSizeF(colW, nameMaxHeight), 0, ZorvLabel::TruncateTail);
    fileNameFrame = QRectF(nameAt, nameSize);
    const qreal nameH = nameSize.height();
    // Bottom line.
    upSourceFrame = QRectF(colX, cut(H - 25), colW, 15);
    // Description.
    const qreal available = lying ? H - 50 - nameH : cut(H - ph - 20) - 30 - nameH;
    // Keeps 55 pixels of the remaining height for the uploader lines. In a 300 x 300 tile of style
    // 0 the picture is 130 high; with a name 24 high, available is 150 - 30 - 24 = 96 and the
    // description gets at most 41. At 0 or less it is left out.
    const qreal desMaxHeight = cut(available - 55);
    const QString desc = mFileInfo ? mFileInfo->mDesc : QString();
    const QSizeF desSize = desc.isEmpty() || desMaxHeight <= 0
        ? QSizeF(0, 0)
        : ZorvLabel::textSize(desc, sysFont(18), QSizeF(colW, desMaxHeight), 0, ZorvLabel::TruncateTail);
    const qreal desH = cut(desSize.height());
    fileDesFrame = QRectF(colX, lying ? nameH + 20 : ph + nameH + 30, desSize.width(), desH);
    // Portrait.
    userLogoFrame = QRectF(colX, cut(lying ? nameH + desH + 30 : ph + nameH + desH + 40), 31, 31);
    // Nickname.
    const qreal nickLimit = colW - 61;
    const QSizeF nickSize = lineSize(mFileInfo ? mFileInfo->mOperatorNickName : QString(), 13, nickLimit);
    const qreal lineH = QFontMetricsF(sysFont(13)).lineSpacing();
    userNameFrame = QRectF(lying ? pw + 53 : 51, userLogoFrame.y(), nickSize.width(), qMax(nickSize.height(), lineH));
    // "上传到".
    const QSizeF upSize = lineSize(QStringLiteral("上传到"), 13, 1000);
    const bool threeStyles = style == 0 || style == 5 || style == 7;
    // "上传到" stands beside the nickname if it fits with a gap of 10, otherwise under it. With colW
    // 280 the limit is 219; a nickname 100 wide leaves 109, so a text 39 wide follows at x = 51 +
    // 100 + 10 = 161.
    const bool upFollows = threeStyles && upSize.width() <= nickLimit - nickSize.width() - 10;
    userUpStaticFrame = upFollows ? QRectF(userNameFrame.right() + 10, userNameFrame.y(), upSize.width(), upSize.height())
                                  : QRectF(userNameFrame.x(), userNameFrame.bottom(), upSize.width(), upSize.height());
    // Topic name.
    const QSizeF topicSize = lineSize(mFileInfo ? mFileInfo->mFolderNodeName : QString(), 13,
                                      lying ? W - pw - 71 : W - 61);
    // Width left to the right of "上传到". In the same example it is 280 - 161 - 39 = 80: a topic 60
    // wide needs 70 and stays on the line, while one 90 wide moves below, to the nickname's x.
    const qreal room = (lying ? W - 10 : W - 20) - userUpStaticFrame.x() - userUpStaticFrame.width();
    if (topicSize.width() + 10 <= room) {
        topicNameFrame = QRectF(userUpStaticFrame.right() + 10, userUpStaticFrame.y(), topicSize.width(), lineH);
    } else if (!upFollows) {
        // "上传到" already stands on a second line here, so the topic is shortened to the space
        // beside it instead of taking a third line. The width never goes below 0.
        topicNameFrame = QRectF(userUpStaticFrame.right() + 10, userUpStaticFrame.y(), qMax<qreal>(0, room - 10), lineH);
    } else {
        topicNameFrame = QRectF(userNameFrame.x(), userUpStaticFrame.bottom(), topicSize.width(), lineH);
    }
}

// Builds the widgets once from the rectangles of initViewFrame, which therefore has to run first,
// and fills them at the end through updateViewInfo.
void CompoundedListingFileView::initView()
{
    const qint32 style = modelFrameInfo() ? modelFrameInfo()->subviewImageStyle() : 0;
    initViewFrame(style);
    // A tap anywhere opens the file.
    addTap(this, [this] { onDetailInfo(); });
    // Picture area with the picture or icon in its middle.
    mFileImageBkg = new QWidget(this);
    mFileImageBkg->setObjectName(QStringLiteral("fileImageBkg"));
    mFileImageBkg->setGeometry(fileImageFrame.toRect());
    mFileImageBkg->setAutoFillBackground(true);
    QPalette pal = mFileImageBkg->palette();
    pal.setColor(QPalette::Window, QColor(239, 239, 239));
    mFileImageBkg->setPalette(pal);
    mFileImage = new ZorvImageView(mFileImageBkg);
    mFileImage->setContentMode(ZorvImageView::Center);
    // A provisional size; showFileImage stretches the image to the whole area as soon as there is
    // a file.
    mFileImage->setGeometry(ZorvView::centeredRect(QSize(100, 100), QRectF(mFileImageBkg->rect()).center()));
    const QRect area = mFileImageBkg->rect();
    // Play badge.
    if (mFileInfo && (QFZorvFileNameUtility::isVedioFile(mFileInfo->mName) || mFileInfo->mUploadFromType == 7)
        && mFileInfo->mFileStatus != 3) {
        // Made after mFileImage under the same parent, so it is stacked above the picture. Status
        // 3, the withheld file, gets no badge even if it is a video.
        auto *play = new ZorvImageView(ZorvImage::named(QStringLiteral("play_btn_small_normal")), mFileImageBkg);
        play->setObjectName(QStringLiteral("playBadge"));
        play->setGeometry(ZorvView::centeredRect(QSize(80, 80), QRectF(area).center()));
        mPlayBadge = play;
    }
    // 4, 5. Size badge in the corner, extension badge left of it.
    const QString sizeText = mFileInfo ? ZorvFileSystemUtility::formattedFileSize(mFileInfo->mSize) : QString();
    const QSizeF sizeTextSize = lineSize(sizeText, 14, 80);
    mFileSizeField = makeLabel(mFileImageBkg, 14, Qt::white, ZorvLabel::TruncateTail);
    mFileSizeField->setObjectName(QStringLiteral("fileSizeField"));
    mFileSizeField->setAlignment(Qt::AlignCenter);
    mFileSizeField->setBackgroundColor(QColor(103, 103, 103));
    mFileSizeField->setText(sizeText);
    // The extra 20 pixels leave 10 on each side of the centred text. In an area 280 wide, a text
    // 42.3 wide gives a badge of 43 + 20 = 63 at x = 217.
    const int sizeW = int(std::ceil(sizeTextSize.width())) + 20;
    // The font's line height is the minimum, so an empty size text still gives the extension badge
    // beside it a usable height.
    const int badgeH = int(std::ceil(qMax(sizeTextSize.height(), QFontMetricsF(sysFont(14)).lineSpacing())));
    mFileSizeField->setGeometry(area.width() - sizeW, area.height() - badgeH, sizeW, badgeH);
    const QString ext = mFileInfo ? extensionOf(mFileInfo->mName) : QString();
    const QSizeF extSize = lineSize(ext, 14, 60);
    mFileTypeField = makeLabel(mFileImageBkg, 14, Qt::white, ZorvLabel::TruncateTail);
    mFileTypeField->setObjectName(QStringLiteral("fileTypeField"));
    mFileTypeField->setAlignment(Qt::AlignCenter);
    mFileTypeField->setBackgroundColor(QColor(186, 186, 186, 204));
    mFileTypeField->setText(ext);
    const int extW = int(std::ceil(extSize.width())) + 20;
    mFileTypeField->setGeometry(mFileSizeField->x() - extW, area.height() - badgeH, extW, badgeH);
    // Has to happen before updateViewInfo, whose origin line hides both badges again for upload
    // codes 6 and 7.
    mFileSizeField->setVisible(!sizeText.isEmpty());
    mFileTypeField->setVisible(!ext.isEmpty());
    // Name.
    mFileNameLabel = makeLabel(this, 20, QColor(51, 51, 51), ZorvLabel::TruncateMiddle);
    mFileNameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    mFileNameLabel->setGeometry(fileNameFrame.toRect());
    // Counts 20 pixels as one line: a measured height of 48 gives 2 lines. An empty name has
    // height 0 and still gets 1.
    mFileNameLabel->setNumberOfLines(qMax(1, int(fileNameFrame.height() / 20)));
    // Description.
    mFileDesLabel = makeLabel(this, 13, QColor(149, 149, 149), ZorvLabel::TruncateTail);
    mFileDesLabel->setObjectName(QStringLiteral("fileDesLabel"));
    mFileDesLabel->setGeometry(fileDesFrame.toRect());
    mFileDesLabel->setNumberOfLines(qMax(1, int(fileDesFrame.height() / 13)));
    mFileDesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Portrait and nickname open the uploader's room.
    mUserLogoImage = new PortraitImageView(this);
    mUserLogoImage->setObjectName(QStringLiteral("userLogoImage"));
    mUserLogoImage->setContentMode(ZorvImageView::ScaleAspectFill);
    mUserLogoImage->setGeometry(userLogoFrame.toRect());
    addTap(mUserLogoImage, [this] { onGotoUpUser(); });
    mUserNameLabel = makeLabel(this, 13, kGreen, ZorvLabel::TruncateTail);
    mUserNameLabel->setObjectName(QStringLiteral("userNameLabel"));
    // toAlignedRect rounds outwards, so a text measured at 39.4 pixels is not cut by a label of
    // 39; toRect would round to the nearest value.
    mUserNameLabel->setGeometry(userNameFrame.toAlignedRect());
    addTap(mUserNameLabel, [this] { onGotoUpUser(); });
    // "上传到" and the topic, which opens the topic room.
    mUserUpStaticLabel = makeLabel(this, 13, QColor(149, 149, 149), ZorvLabel::Clip);
    mUserUpStaticLabel->setObjectName(QStringLiteral("userUpStaticLabel"));
    mUserUpStaticLabel->setGeometry(userUpStaticFrame.toAlignedRect());
    mTopicNameLabel = makeLabel(this, 13, kGreen, ZorvLabel::TruncateTail);
    mTopicNameLabel->setObjectName(QStringLiteral("topicNameLabel"));
    mTopicNameLabel->setGeometry(topicNameFrame.toAlignedRect());
    addTap(mTopicNameLabel, [this] { onGotoUpTopic(); });
    // Bottom line.
    mUpSourceLabel = makeLabel(this, 13, QColor(180, 180, 180), ZorvLabel::TruncateMiddle);
    mUpSourceLabel->setObjectName(QStringLiteral("upSourceLabel"));
    mUpSourceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mUpSourceLabel->setGeometry(upSourceFrame.toRect());
    // Stays last, because it writes to the labels, badges and image view created above.
    updateViewInfo();
}

void CompoundedListingFileView::updateViewInfo()
{
    showFileImage();
    if (!mFileInfo)
        return;
    mFileNameLabel->setText(baseName(mFileInfo->mName));
    mFileDesLabel->setText(mFileInfo->mDesc);
    // An empty path means there is no portrait to show yet; the view stays as it is until a
    // portrait notification for this user arrives.
    const QString portrait = TileServices::queryUserPortrait(mFileInfo->mOperatorUserId);
    if (!portrait.isEmpty())
        mUserLogoImage->setImageWithContentsOfFile(portrait);
    mUserNameLabel->setText(mFileInfo->mOperatorNickName);
    mUserUpStaticLabel->setText(QStringLiteral("上传到"));
    mTopicNameLabel->setText(mFileInfo->mFolderNodeName);
    showUploadFrom();
}

// Only the side effect counts: measuring a sample with Chinese and Latin characters makes Qt load
// the fonts for both before a tile needs them. The sizes are those measured or drawn by this tile,
// so a new size belongs in the list too.
void CompoundedListingFileView::prepareFonts()
{
    for (const qreal size : {20.0, 18.0, 14.0, 13.0})
        (void)QFontMetricsF(sysFont(size)).horizontalAdvance(QStringLiteral("文件 File"));
}

// The first test that matches decides, so the order matters for a name that more than one test
// accepts. A name that matches none gets the icon for unknown types.
QString CompoundedListingFileView::typeIconName(const QString &fileName)
{
    if (QFZorvFileNameUtility::isAudioFile(fileName))
        return QStringLiteral("compounded_filetype_audio");
    if (QFZorvFileNameUtility::isVedioFile(fileName))
        return QStringLiteral("compounded_filetype_vedio");
    if (QFZorvFileNameUtility::isImageFile(fileName))
        return QStringLiteral("compounded_filetype_picture");
    if (QFZorvFileNameUtility::isDocumentFile(fileName))
        return QStringLiteral("compounded_filetype_document");
    if (QFZorvFileNameUtility::isAppFile(fileName))
        return QStringLiteral("compounded_filetype_app");
    return QStringLiteral("compounded_filetype_unkown");
}

void CompoundedListingFileView::showPicture(const QString &path)
{
    // The filling layout is applied only when the file could be read; otherwise the fitted layout
    // of the type icon remains.
    if (mFileImage->setImageWithContentsOfFile(path))
        fillPictureArea();
}

void CompoundedListingFileView::fillPictureArea()
{
    // Covers the whole area and may crop the picture, unlike the icons and marks, which are fitted
    // whole.
    mFileImage->setContentMode(ZorvImageView::ScaleAspectFill);
    mFileImage->setGeometry(mFileImageBkg->rect());
}

// Picks the picture in falling order: the mark of a withheld or deleted file, a stored thumbnail,
// or the type icon with a spinner while the download runs. The icon is set before the look-up, so
// it also remains when there is no usable thumbnail address or the download fails.
void CompoundedListingFileView::showFileImage()
{
    if (!mFileInfo)
        return;
    // A withheld or deleted file in the favourites room shows its mark.
    if (topIsFavoriteRoom() && mFileInfo->mFileStatus != 0) {
        mFileImage->setImage(ZorvImage::named(mFileInfo->mFileStatus == 3 ? QStringLiteral("ilegalfile_icon")
                                                                           : QStringLiteral("delete_or_hide_icon")));
        mFileImage->setContentMode(ZorvImageView::ScaleAspectFit);
        mFileImage->setGeometry(mFileImageBkg->rect());
        // Returning here also keeps such a file from requesting its thumbnail.
        return;
    }
    // The type icon until a thumbnail comes, filling the picture area (whole, not cut).
    mFileImage->setImage(ZorvImage::named(typeIconName(mFileInfo->mName)));
    mFileImage->setContentMode(ZorvImageView::ScaleAspectFit);
    mFileImage->setGeometry(mFileImageBkg->rect());
    // The thumbnail, from the cache or the download centre. The sized URL names the stored copy:
    // one look-up answers with it at once, or queues its download.
    if (!TileServices::isWebUrl(mFileInfo->mThumb) || mNeedFileImageSize.isEmpty())
        return;
    // The wanted size becomes part of the URL, so each layout style with its own size has its own
    // stored copy.
    const QString sized = QFDownloadCenter::thumbURLForBase(mFileInfo->mThumb, mNeedFileImageSize);
    const QString stored = QFDownloadCenter::defaultCenter()->requestThumbWithURL(sized);
    if (!stored.isEmpty()) {
        qCDebug(lcTiles) << "compounded list, image path is" << QFileInfo(stored).fileName();
        showPicture(stored);
        return;
    }
    // The spinner is created only when a download is really queued; a stored picture returns
    // before this point.
    if (!mImageLoadingActivity) {
        mImageLoadingActivity = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::Gray, mFileImageBkg);
        mImageLoadingActivity->setObjectName(QStringLiteral("imageLoadingActivity"));
        mImageLoadingActivity->setGeometry(
            ZorvView::centeredRect(QSize(20, 20), QRectF(mFileImageBkg->rect()).center()));
    }
    mImageLoadingActivity->raise();
    mImageLoadingActivity->startAnimating();
    // The spinner stands where the play badge does: the badge waits for the picture.
    if (mPlayBadge)
        mPlayBadge->hide();
    // downloadCompleted compares the finished URL with mThumb, so the sized URL has to replace the
    // base one or the answer would not be recognised. mRequestedThumb keeps it as well, for the
    // destructor to cancel.
    mFileInfo->mThumb = sized;
    mRequestedThumb = sized;
}

// Called on success and on failure alike, so the play badge hidden during loading comes back in
// both cases. It is raised because the picture area's other children may lie above it.
void CompoundedListingFileView::stopSpinner()
{
    if (mImageLoadingActivity) {
        mImageLoadingActivity->stopAnimating();
        delete mImageLoadingActivity.data();
    }
    if (mPlayBadge) {
        mPlayBadge->raise();
        mPlayBadge->show();
    }
}

void CompoundedListingFileView::downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret)
{
    // The notification reaches every tile that observes it, so each one picks out its own download
    // by URL.
    if (!ret || !mFileInfo || ret->mDownloadURL != mFileInfo->mThumb)
        return;
    // The request is finished, whatever its result, so the destructor has nothing left to cancel.
    if (ret->mDownloadURL == mRequestedThumb)
        mRequestedThumb.clear();
    // On an error the type icon set by showFileImage stays as the picture.
    if (ret->mRetCode != 0) {
        stopSpinner();
        return;
    }
    // The arriving file's header is read off the main thread; the spinner runs until it is.
    mFileImage->setImageWithContentsOfFileInBackground(ret->mLocalPath, [this](bool taken) {
        stopSpinner();
        if (taken)
            fillPictureArea();
    });
}

void CompoundedListingFileView::getLogoNotification(const QVariant &object)
{
    if (!mFileInfo || object.typeId() != QMetaType::QString || object.toString() != mFileInfo->mOperatorUserId)
        return;
    const QString path = TileServices::portraitFileOf(mFileInfo->mOperatorUserId);
    if (!path.isEmpty())
        mUserLogoImage->setImageWithContentsOfFile(path);
}

QString CompoundedListingFileView::uploadSourceText(qint32 code)
{
    switch (code) {
    case 0:
        return QStringLiteral("网页");
    case 1:
        return QStringLiteral("iPad客户端");
    case 2:
        return QStringLiteral("PC客户端");
    case 3:
        return QStringLiteral("离线");
    case 4:
        return QStringLiteral("Android客户端");
    case 5:
        return QStringLiteral("iPhone客户端");
    case 6:
    // showUploadFrom handles codes 6 and 7 itself before it asks for a text, so they have no
    // client name here.
    case 7:
        return QString();
    default:
        return QStringLiteral("未知来源");
    }
}

// Writes the bottom line in one of three forms: saved from another topic, collected from a web
// page, or uploaded from a client. mFromType is tested first, so a saved file shows its source
// topic even if its upload code is 6 or 7.
void CompoundedListingFileView::showUploadFrom()
{
    if (!mFileInfo)
        return;
    // Without a valid time T is empty and the rest of the line is still shown.
    const QString T = mFileInfo->mLastModified.isValid()
        ? QFDateUtility::newsfeedGetTimeIntervalDescriptionFromDate(mFileInfo->mLastModified)
        : QString(QLatin1String(""));
    if (mFileInfo->mFromType == 1) {
        // With a non-zero source folder status the line says only that the file was saved, without
        // a topic name or a tap that leads there.
        if (mFileInfo->mSrcFolderStatus != 0) {
            mUpSourceLabel->setText(zformat(QStringLiteral("%@  转存而来"), {T}));
            return;
        }
        // Right to left: "转存", the source topic, the time with "从".
        const QRectF frame = upSourceFrame;
        const QString head = zformat(QStringLiteral("%@  从"), {T});
        const QSizeF savedSize = lineSize(QStringLiteral("转存"), 13, 1000);
        const QSizeF headSize = lineSize(head, 13, frame.width());
        // The 20 pixels cover the two gaps of 6 between the three texts, with 8 to spare for
        // rounding.
        const qreal topicRoom = frame.width() - headSize.width() - savedSize.width() - 20;
        const QSizeF topicSize = lineSize(mFileInfo->mFromFolderNodeName, 13, topicRoom);
        mSavedStaticLabel = makeLabel(this, 13, QColor(180, 180, 180), ZorvLabel::Clip);
        mSavedStaticLabel->setObjectName(QStringLiteral("savedStaticLabel"));
        mSavedStaticLabel->setText(QStringLiteral("转存"));
        // Placed from the right edge. With a frame from 10 to 290, "转存" 26 wide starts at 264, a
        // topic 60 wide at 264 - 6 - 60 = 198, and a head 80 wide at 198 - 6 - 80 = 112.
        const qreal savedX = cut(frame.right() - savedSize.width());
        mSavedStaticLabel->setGeometry(int(savedX), int(frame.y()), int(std::ceil(savedSize.width())), int(frame.height()));
        mFromTopicLabel = makeLabel(this, 13, kGreen, ZorvLabel::TruncateTail);
        mFromTopicLabel->setObjectName(QStringLiteral("fromTopicLabel"));
        mFromTopicLabel->setText(mFileInfo->mFromFolderNodeName);
        const qreal topicX = cut(savedX - 6 - topicSize.width());
        mFromTopicLabel->setGeometry(int(topicX), int(frame.y()), int(std::ceil(topicSize.width())), int(frame.height()));
        addTap(mFromTopicLabel, [this] { onGotoSaveSourceTopic(); });
        mUpSourceLabel->setText(head);
        const qreal headW = std::ceil(headSize.width());
        // The head may not start left of the frame. If it is too long it starts at the frame's
        // edge, and its width is cut so that it ends 6 pixels before the topic.
        const qreal headX = qMax(frame.x(), cut(topicX - 6 - headW));
        mUpSourceLabel->setGeometry(int(headX), int(frame.y()), int(qMin(headW, topicX - 6 - headX)), int(frame.height()));
        // Qt keeps a child hidden if it is created after its parent is already on screen, so both
        // labels are shown explicitly.
        mFromTopicLabel->show();
        mSavedStaticLabel->show();
        return;
    }
    const qint32 code = mFileInfo->mUploadFromType;
    if (code == 6 || code == 7) {
        mFileSizeField->hide();
        mFileTypeField->hide();
        // Only a web address turns the line into a link, with the site's name, the link colour and
        // a tap; otherwise it is plain text.
        if (TileServices::isWebUrl(mFileInfo->mPageUrl)) {
            mUpSourceLabel->setText(zformat(QStringLiteral("%@  来自: %@"),
                                            {T, ZorvExtention::getSiteFirstLevelRealmName(mFileInfo->mPageUrl)}));
            mUpSourceLabel->setTextColor(kLinkGreen);
            addTap(mUpSourceLabel, [this] { onGotoWebBrowser(); });
        } else {
            mUpSourceLabel->setText(zformat(QStringLiteral("%@  采集而来"), {T}));
        }
        return;
    }
    // The values fill the %@ marks in order: with code 2 the part after the time reads "从PC客户端上传".
    mUpSourceLabel->setText(zformat(QStringLiteral("%@  从%@上传"), {T, uploadSourceText(code)}));
}

void CompoundedListingFileView::onDetailInfo()
{
    if (!oneTouch() || !mFileInfo)
        return;
    qCDebug(lcTiles, "in CompoundedListingFileView, fileInfo.mFileFilteredType=%d, fileInfo.mFileStatus=%d",
            mFileInfo->mFileFilteredType, mFileInfo->mFileStatus);
    QString roomUser;
    if (topIsFavoriteRoom(&roomUser) && mFileInfo->mFileStatus != 0) {
        // An alert is already open, so a second tap does not put another on top of it.
        if (mAlert)
            return;
        const QString userId = FeedZorv::instance()->getUserId();
        // In the user's own favourites the alert offers to remove the like, and the tile is its
        // delegate to receive the choice. In another user's room there is nothing to choose, so no
        // delegate is passed.
        if (!userId.isEmpty() && roomUser == userId) {
            mAlert = new ZorvAlertView(QStringLiteral("提示"),
                                       QStringLiteral("该文件已被屏蔽(删除),无法查看,你可以返回或者取消喜欢"), this,
                                       QStringLiteral("返回"), {QStringLiteral("取消喜欢")});
        } else {
            mAlert = new ZorvAlertView(QStringLiteral("提示"), QStringLiteral("该文件已被屏蔽(删除),无法查看"), nullptr,
                                       QStringLiteral("确定"));
        }
        mAlert->show();
        return;
    }
    if (mStatOpen) {
        // The click is reported only when a user with an id is known; the file opens in either
        // case.
        const std::shared_ptr<User> user = QFSystem::getUser();
        if (user && !user->mUserId.isEmpty())
            FeedZorv::instance()->allLikePageFileClickReport(user->mUserId, mFileInfo->mNodeId);
    }
    // Set before the launch, because the preview receives this same WfFile object. The change is
    // therefore visible to everyone who shares the file.
    mFileInfo->mTopicNodeId = mFileInfo->mFolderNodeId;
    mFileInfo->mUserId = mFileInfo->mFolderUserId;
    auto *preview = new FilePreviewController;
    preview->launchWithFileItem(mFileInfo);
    ZorvUIManager::showViewControllerWithNavigationController(preview, true);
}

void CompoundedListingFileView::onGotoUpUser()
{
    if (!oneTouch() || !mGotoUserEnabled || !mFileInfo)
        return;
    ZorvUIManager::showViewControllerWithNavigationController(
        new UserMainRoom(mFileInfo->mOperatorUserId, mFileInfo->mOperatorNickName), true);
}

// Opens the topic the file lies in, for the folder's owner, who need not be the uploader shown
// beside the portrait.
void CompoundedListingFileView::onGotoUpTopic()
{
    if (!oneTouch() || !mGotoTopicEnabled || !mFileInfo)
        return;
    ZorvUIManager::showViewControllerWithNavigationController(
        new UserThemeRoom(mFileInfo->mFolderUserId, QString(), mFileInfo->mFolderUserId, mFileInfo->mFolderNodeId,
                          mFileInfo->mFolderNodeName),
        true);
}

// Uses the mFrom... fields, the topic the file was saved from, where onGotoUpTopic uses the one it
// lies in now.
void CompoundedListingFileView::onGotoSaveSourceTopic()
{
    if (!oneTouch() || !mGotoFromTopicEnabled || !mFileInfo)
        return;
    ZorvUIManager::showViewControllerWithNavigationController(
        new UserThemeRoom(mFileInfo->mFromFolderUserId, QString(), mFileInfo->mFromFolderUserId,
                          mFileInfo->mFromFolderNodeId, mFileInfo->mFromFolderNodeName),
        true);
}

void CompoundedListingFileView::onGotoWebBrowser()
{
    if (!oneTouch() || !mFileInfo || (mFileInfo->mUploadFromType != 6 && mFileInfo->mUploadFromType != 7))
        return;
    TileServices::openWebPage(mFileInfo->mPageUrl, mFileInfo->mName);
}

void CompoundedListingFileView::alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex)
{
    // Cleared for either button, so that the next tap can open an alert again.
    if (alert == mAlert)
        mAlert = nullptr;
    // Index 1 is "取消喜欢"; "返回" changes nothing.
    if (buttonIndex != 1 || !mFileInfo)
        return;
    qCDebug(lcTiles).noquote() << zformat(QStringLiteral("取消喜欢,fileInfo.mNodeId=%@,fileInfo.mFolderUserId=%@"),
                                          {mFileInfo->mNodeId, mFileInfo->mFolderUserId});
    // The result arrives in delLikeRet, and the tile stays on the page until then.
    FeedZorv::instance()->delLike(mFileInfo->mNodeId, mFileInfo->mFolderUserId, nullptr, this);
}

void CompoundedListingFileView::removeFromPage()
{
    // Out of the page first, so that a page rebuilt meanwhile cannot take the tile with it; gone
    // once this callback has returned.
    hide();
    setParent(nullptr);
    // After setParent(nullptr) no page owns the tile, so it has to arrange its own deletion.
    // Deferring that lets delLikeRet, which is still running on this object, finish.
    deleteLater();
}

void CompoundedListingFileView::delLikeRet(qint32 retCode, qint32 userLikeCount, qint32, void *)
{
    // On failure the tile stays, so the user can try again.
    if (retCode != 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("操作失败,请重试"), 1.5);
        return;
    }
    // Comes before onRefresh, so that the tile is already off the page when the room reloads.
    removeFromPage();
    // The user may have left the favourites room before the answer came; then there is no room to
    // refresh, but the hint and the new count still go out.
    if (auto *room = dynamic_cast<UserFavoriteRoom *>(ZorvUIManager::getNavigationControllerTopViewController()))
        room->onRefresh(nullptr);
    ZorvUIManager::showHintAtCenter(QStringLiteral("已取消喜欢"), 1.5);
    ZorvNotificationCenter::defaultCenter().postNotification(kLikeCountChanged, QVariant(userLikeCount));
}
