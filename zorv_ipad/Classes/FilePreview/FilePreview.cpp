/*
 * Lays out the file page's panel at fixed coordinates and turns taps into server requests,
 * popovers and notifications. Actions look up the file through the host's consumer at the moment
 * of the tap, so they follow whatever the viewer is showing. A like goes to FeedZorv with this
 * panel as listener, and the answer comes back through addLikeRet or delLikeRet into likeAnswer. A
 * save runs in a separate flow object that reports its end to the panel as delegate. Leaving posts
 * the dismiss notification first and only then asks ZorvUIManager to change the screen.
 */
#include "FilePreview.h"

#include "CommentView.h"
#include "CommentViewController.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileConsumer.h"
#include "FileInfoView.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QFileInfo>
#include <QLabel>

namespace {
constexpr double kHintSeconds = 1.5;
constexpr int kHintSuccess = 227;
constexpr int kHintFailure = 228;
// Serves both as the more button's frame and as the anchor of the sheet that moreBtnAction shows,
// so moving one moves the other.
const QRect kMoreRect(944, 91, 32, 32);
const QRect kOpenInRect(943, 91, 32, 32);

// The last argument picks the layer: true sets both pictures as backgrounds, false sets them as
// the button's images. The normal picture is set without a state, the other one for otherState.
ZorvButton *imageButton(QWidget *parent, const QRect &frame, const QString &normal, const QString &other,
                        ZorvButton::State otherState, bool background)
{
    auto *b = new ZorvButton(parent);
    b->setGeometry(frame);
    if (background) {
        b->setBackgroundImage(ZorvImage::named(normal));
        b->setBackgroundImage(ZorvImage::named(other), otherState);
    } else {
        b->setImage(ZorvImage::named(normal));
        b->setImage(ZorvImage::named(other), otherState);
    }
    return b;
}

// A button whose selected state only its owner changes (a click does not toggle it).
class StateButton : public ZorvButton
{
public:
    using ZorvButton::ZorvButton;

protected:
    // The like button changes its checked state on press. Qt's default would flip it again when
    // the release completes the click, which would undo the change, so this step does nothing.
    void nextCheckState() override {}
};

// Touch-down actions, as the buttons of the panel take them.
void onPress(ZorvButton *b, QObject *context, std::function<void()> action)
{
    // Passing context ties the connection to that object's life: Qt drops it when context is
    // destroyed, so the captured pointer is not used afterwards.
    QObject::connect(b, &ZorvButton::pressed, context, [action]() { action(); });
}
} // namespace

FilePreview::FilePreview(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    auto *bg = new ZorvImageView(ZorvImage::named(QStringLiteral("bg")), this);
    bg->setGeometry(0, 0, 1024, 748);
    auto *nav = new ZorvImageView(ZorvImage::named(QStringLiteral("nav")), this);
    nav->setGeometry(0, 0, 786, 53);
    auto *navFooter = new ZorvImageView(ZorvImage::named(QStringLiteral("nav_footer")), this);
    navFooter->setGeometry(786, 0, 238, 53);
    mTitleLabel = new QLabel(this);
    mTitleLabel->setTextFormat(Qt::PlainText);
    mTitleLabel->setGeometry((1024 - 800) / 2, 0, 800, 50);
    mTitleLabel->setAlignment(Qt::AlignCenter);
    mTitleLabel->setFont(ZorvView::systemFont(24));
    mTitleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    mBackButton = imageButton(this, QRect(10, 3, 48, 48), "back_normal", "back_hover", ZorvButton::Highlighted, true);
    connect(mBackButton, &ZorvButton::clicked, this, &FilePreview::backAct);
    mHomeButton = imageButton(this, QRect(58, 3, 48, 48), "home_normal", "home_hover", ZorvButton::Highlighted, true);
    connect(mHomeButton, &ZorvButton::clicked, this, &FilePreview::goHomeAct);

    auto *left = new ZorvImageView(this);
    left->setBackgroundColor(Qt::white);
    left->setGeometry(28, 75, 263, 656);
    mRightView = new QWidget(this);
    mRightView->setAutoFillBackground(true);
    mRightView->setStyleSheet(QStringLiteral("background: white;"));
    mRightView->setGeometry(301, 75, 695, 656);

    mInfoView = new FileInfoView(QRect(28, 75, 263, 336), this);
    auto *commentBg = new ZorvImageView(ZorvImage::named(QStringLiteral("comment_bg")), this);
    commentBg->setGeometry(28, 75 + 336, 263, 119);
    mAddCommentBtn = imageButton(this, QRect(38, 75 + 336 + 10, 246, 38), "comment_input_btn", "comment_input_btn",
                                 ZorvButton::Highlighted, false);
    onPress(mAddCommentBtn, this, [this] { addComment(); });
    mCommentController = new CommentViewController(this);
    mCommentController->setCanReply(true);
    mCommentController->setCellSize(QSize(260, 246));
    CommentView *comments = mCommentController->commentView();
    comments->setParent(this);
    // QRect::bottom() is top + height - 1, so the 1 gives the true lower edge and the 5 is the
    // gap. The button starts at 421 and is 38 high, so bottom() is 458, the comments start at 464
    // and they get 731 - 464 = 267 pixels.
    const int commentsTop = mAddCommentBtn->geometry().bottom() + 1 + 5;
    comments->setGeometry(28, commentsTop, 263, 75 + 656 - commentsTop);
    comments->show();

    mPageBgImage = new ZorvImageView(ZorvImage::named(QStringLiteral("page_bg")), this);
    mPageBgImage->setGeometry(312, 88, 67, 27);
    mPageLabel = new QLabel(this);
    mPageLabel->setTextFormat(Qt::PlainText);
    mPageLabel->setGeometry(312, 88, 67, 27);
    mPageLabel->setAlignment(Qt::AlignCenter);
    mPageLabel->setFont(ZorvView::systemFont(16));
    mPageLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    // A StateButton rather than a plain one, because setLikeStatus has to be the one place that
    // decides whether it is checked.
    mLikeBtn = new StateButton(this);
    mLikeBtn->setCheckable(true);
    mLikeBtn->setGeometry(830, 91, 32, 32);
    mLikeBtn->setImage(ZorvImage::named(QStringLiteral("like_normal")));
    mLikeBtn->setImage(ZorvImage::named(QStringLiteral("like_hover")), ZorvButton::Selected);
    mLikeBtn->setImage(ZorvImage::named(QStringLiteral("like_normal")), ZorvButton::Highlighted);
    onPress(mLikeBtn, this, [this] { likeBtnAction(); });
    mSaveBtn = imageButton(this, QRect(887, 91, 32, 32), "save_normal", "save_hover", ZorvButton::Selected, false);
    onPress(mSaveBtn, this, [this] { saveBtnAction(); });
    // Each lower() puts a widget beneath all its siblings, so the last one called ends up at the
    // very bottom: bg, then left, then mRightView. Viewers are placed inside mRightView, and this
    // order keeps the page counter and the buttons above them.
    mRightView->lower();
    left->lower();
    bg->lower();
}

FilePreview::~FilePreview()
{
    // The save flow can outlive the panel, so its delegate is cleared to keep it from calling a
    // destroyed object. The sheet also has the panel as delegate and is deleted outright; deleting
    // a null pointer does nothing.
    if (mSaveToZorvViewController)
        mSaveToZorvViewController->setMDelegate(nullptr);
    delete mSavePhotoActionSheet.data();
    mController.reset();
}

void FilePreview::setController(FilePreviewHost *host, QObject *page)
{
    mController.reset(host);
    mPage = page;
    mInfoView->setController(host);
}

std::shared_ptr<File> FilePreview::currentFile() const
{
    // Gives null while there is no host or no consumer, which is the case until a viewer has been
    // set up. Callers have to test the result.
    FilePreviewHost *host = mController.get();
    FileConsumer *c = host ? host->consumer() : nullptr;
    return c ? c->fileModel()->fileItem() : nullptr;
}

void FilePreview::addMoreBtn()
{
    // setViewerFor calls this for each image it opens, so a second call must not stack another
    // button on the first.
    if (mMoreBtn)
        return;
    mMoreBtn = imageButton(this, kMoreRect, "file_more_normal", "file_more_hover", ZorvButton::Highlighted, false);
    onPress(mMoreBtn, this, [this] { moreBtnAction(); });
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    mMoreBtn->show();
}

void FilePreview::setCurrentPage(qint32 current, qint32 total)
{
    // A total of 0 means there is nothing to count and hides both the label and its background;
    // otherwise the text reads like 3/12.
    const bool hidden = total == 0;
    mPageBgImage->setHidden(hidden);
    mPageLabel->setHidden(hidden);
    if (!hidden)
        mPageLabel->setText(zformat(QStringLiteral("%d/%d"), {current, total}));
}

void FilePreview::setTitle(const QString &title)
{
    // Cutting in the middle keeps the start and the end of a long title readable within the
    // label's 800 pixels.
    mTitleLabel->setText(mTitleLabel->fontMetrics().elidedText(title, Qt::ElideMiddle, mTitleLabel->width()));
}

void FilePreview::setLikeStatus(bool liked)
{
    mLikeBtn->setChecked(liked);
    // The highlighted picture has to follow the state too, or a liked button would show the
    // unliked picture while held down.
    mLikeBtn->setImage(ZorvImage::named(liked ? QStringLiteral("like_hover") : QStringLiteral("like_normal")),
                       ZorvButton::Highlighted);
}

void FilePreview::hideAllButtons()
{
    mLikeBtn->hide();
    mSaveBtn->hide();
    if (mMoreBtn)
        mMoreBtn->hide();
    mAddCommentBtn->setEnabled(false);
}

void FilePreview::setLikeAndSaveEnabled(bool enabled)
{
    mLikeBtn->setVisible(enabled);
    mSaveBtn->setVisible(enabled);
}

void FilePreview::likeBtnAction()
{
    // Counted before the request goes out. The page controller compares this number with the one
    // it noted when it sent its own requests, and drops answers that are older than the tap.
    ++mLikeTaps;
    // isChecked() still holds the state before the tap, because StateButton does not toggle
    // itself. The button shows the new state at once, without waiting for the server.
    const bool liked = !mLikeBtn->isChecked();
    setLikeStatus(liked);
    const auto f = currentFile();
    if (!f)
        return;
    if (liked)
        FeedZorv::instance()->addLike(f->mNodeId, f->mUserId, nullptr, this);
    else
        FeedZorv::instance()->delLike(f->mNodeId, f->mUserId, nullptr, this);
}

void FilePreview::likeAnswer(qint32 retCode, qint32 userLikeCount, qint32 fileLikeCount, const QString &done)
{
    // A failed request leaves the shown count alone and posts no notification.
    if (retCode != 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("操作失败,请重试"), kHintSeconds, kHintFailure);
        return;
    }
    // The two counts go different ways: the file's count to the information panel, the user's own
    // count out with the notification.
    mInfoView->setLikeCount(fileLikeCount);
    ZorvUIManager::showHintAtCenter(done, kHintSeconds, kHintSuccess);
    ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kLikeCountNotification),
                                                             QVariant::fromValue(userLikeCount));
}

void FilePreview::addLikeRet(qint32 retCode, qint32 userLikeCount, qint32 fileLikeCount, void *)
{
    likeAnswer(retCode, userLikeCount, fileLikeCount, QStringLiteral("喜欢成功"));
}

void FilePreview::delLikeRet(qint32 retCode, qint32 userLikeCount, qint32 fileLikeCount, void *)
{
    likeAnswer(retCode, userLikeCount, fileLikeCount, QStringLiteral("已取消喜欢"));
}

void FilePreview::saveBtnAction()
{
    // A flow that is still open is used again, so repeated taps do not create a second one.
    // create() may give nothing, hence the second test.
    if (!mSaveToZorvViewController)
        mSaveToZorvViewController = SaveToZorvViewController::create(QSize(320, 500), currentFile(), this, this);
    if (!mSaveToZorvViewController)
        return;
    mSaveToZorvViewController->mPopoverRect = mSaveBtn->geometry();
    mSaveToZorvViewController->setMDelegate(this);
    mSaveToZorvViewController->begin();
}

void FilePreview::cancelSaveToZorvViewController(SaveToZorvViewController *controller)
{
    // A call from a flow other than the one in hand is ignored, so a late one cannot close its
    // successor.
    if (controller != mSaveToZorvViewController)
        return;
    controller->setMDelegate(nullptr);
    // Later: the flow is still in the call that told us.
    controller->deleteLater();
    // Cleared at once because deleteLater leaves the object alive until the event loop runs; the
    // next tap then creates a new flow.
    mSaveToZorvViewController = nullptr;
}

void FilePreview::finishedSave(SaveToZorvViewController *controller, qint32 retCode)
{
    if (controller != mSaveToZorvViewController)
        return;
    // The file is held before the flow is let go, so the count can still be matched to it
    // afterwards.
    const std::shared_ptr<File> file = controller->mSaveFileInfo;
    cancelSaveToZorvViewController(controller);
    finishedSave(file, retCode);
}

void FilePreview::finishedSave(const std::shared_ptr<File> &file, qint32 retCode)
{
    const auto shown = currentFile();
    // The save may end after the viewer has moved to another file. The count goes up by one from
    // the panel's stored number, for instance from 4 to 5, without asking the server.
    if (retCode == 0 && file && shown && file->mNodeId == shown->mNodeId)
        mInfoView->setSaveCount(mInfoView->saveNo() + 1);
}

void FilePreview::moreBtnAction()
{
    const auto f = currentFile();
    // The picture must already be on the device: with no local path, or no file at it, the tap
    // does nothing.
    const QString local = FileConsumer::localPathForFile(f);
    if (local.isNull() || !ZorvFileSystemUtility::isFileExist(local))
        return;
    delete mSavePhotoActionSheet.data();
    mSavePhotoActionSheet = new ZorvActionSheet(QString(), this, QString(), QString(), {QStringLiteral("保存到系统相册")});
    mSavePhotoActionSheet->showFromRect(kMoreRect, this, true);
}

void FilePreview::openLocalFileWithOtherApp(const QString &path)
{
    // The name offered is the current file's, and the last part of the path when no file is known.
    const auto f = currentFile();
    mOpenIn.toggle(path, f ? f->mName : QFileInfo(path).fileName(), kOpenInRect, this);
}

void FilePreview::actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex)
{
    // Index 0 is the sheet's single choice. The page travels with the notification so that a
    // receiver can tell which page asked.
    if (sheet == mSavePhotoActionSheet && buttonIndex == 0)
        ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kSavePhotoNotification),
                                                                 QVariant::fromValue(mPage.data()));
}

void FilePreview::addComment()
{
    mCommentController->writeCommentToReplyUserId(QString(), QString());
}

void FilePreview::prepareToExit()
{
    // Both ways out run this before navigating. The posted page pointer lets the controller
    // recognise its own exit and drop detail answers that arrive later.
    mOpenIn.dismiss();
    ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kDidDismissNotification),
                                                             QVariant::fromValue(mPage.data()));
}

void FilePreview::backAct()
{
    prepareToExit();
    ZorvUIManager::dismissNavigationControllerTopViewControllerWithAnimated(true);
}

void FilePreview::goHomeAct()
{
    prepareToExit();
    ZorvUIManager::gotoRootViewWithAnimated(true);
}
