/*
 * Runs the file page: it asks the server for the file's details, decides from the answer whether
 * the file may be shown, and places a viewer or explains the refusal. launchWithFileItem sends the
 * opening request with null user data, and getFileDetailContentRet turns its answer into a viewer,
 * a message, an access alert or a wait for sign-in. Granted access sends the opening request again
 * and takes the same path. Later requests carry a context that names their file and the like taps
 * so far, so outdated answers can be dropped. Local paths skip the request and go straight to a
 * viewer.
 */
#include "FilePreviewController.h"

#include "CommentViewController.h"
#include "ConsumerFactory.h"
#include "DownloadProgressView.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileConsumer.h"
#include "FileCount.h"
#include "FileDetail.h"
#include "FileInfoView.h"
#include "FilePreview.h"
#include "QFSystem.h"
#include "QFUserPortraitManager.h"
#include "QFZorvFileNameUtility.h"
#include "QMUserCenterManager.h"
#include "User.h"
#include "UserInfo.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvAppLog.h"
#include "ZorvDismissal.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"
#include "ZorvWindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
// Must equal the top left corner of FilePreview's right view, because placeConsumer subtracts it
// from viewer positions.
const QPoint kViewerOrigin(301, 75);
const QRect kProgressFrame(234, 219, 228, 209);
const QRect kOutsideFrame(320, 135, 655, 576);
const QRect kGuideFrame(0, -20, 1024, 768);
const QRect kAnswerField(20, 69, 250, 25);
const QPoint kAlertCentre(512, 360);
constexpr double kHintSeconds = 1.5;

// Detail answers with these codes have their own branches in getFileDetailContentRet; other codes
// are judged by the detail's mAuth and mViewStatus.
constexpr int kDetailAway = 601;
constexpr int kDetailAway2 = 602;
constexpr int kDetailFiltered = 603;
constexpr int kDetailNoRight = 605;
constexpr int kDetailUnderReview = 606;

QString signedInUserId()
{
    // Gives a null string when nobody is signed in. Qt treats that as equal to an empty one, so it
    // also matches a file without a user id.
    const auto user = QFSystem::getUser();
    return user ? user->mUserId : QString();
}

QString withoutExtension(const QString &name)
{
    // The test is > 0 so that a name starting with its only dot stays whole. "report.pdf" gives
    // "report", "a.tar.gz" gives "a.tar" and ".profile" is unchanged.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}
} // namespace

FilePreviewController::FilePreviewController(QObject *parent)
    : ZorvViewController(parent)
{
}

FilePreviewController::~FilePreviewController()
{
    // Observers go first, since their callbacks capture this. The panel is then told to forget the
    // page, because it holds it both as host and as notification object.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    mConsumer.reset();
    if (mFilePreview)
        mFilePreview->setController(nullptr, nullptr);
    for (ZorvAlertView *a : {mAlertView.data(), mMessageAlert.data()}) {
        if (a) {
            // The delegate is cleared before the delete so that closing the alert cannot call back
            // into a half-destroyed controller.
            a->setDelegate(nullptr);
            delete a;
        }
    }
}

bool FilePreviewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return orientation == ZorvOrientationLandscapeRight || orientation == ZorvOrientationLandscapeLeft;
}

FilePreview *FilePreviewController::filePreview() const
{
    return mFilePreview;
}

void FilePreviewController::loadView()
{
    mIsFirstLaunch = true;
    // The frame given here is replaced just below by one that starts under the status bar.
    auto *panel = new FilePreview(QRect(0, 0, 1024, 768));
    // Under the status bar, as every screen's view stands.
    panel->setGeometry(0, ZorvWindow::kStatusBarHeight, 1024, ZorvWindow::kHeight - ZorvWindow::kStatusBarHeight);
    // Qt fills a child widget with its palette's Window colour only when this is on, so the grey
    // set next depends on it.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(107, 107, 107));
    panel->setPalette(pal);
    mFilePreview = panel;
    setView(panel);
    // The controller passes itself twice: as the host the panel asks for the current file, and as
    // the QObject its notifications carry.
    panel->setController(this, this);
    panel->setCurrentPage(0, 0);
}

void FilePreviewController::viewDidLoad()
{
    auto &center = ZorvNotificationCenter::defaultCenter();
    // The notification's object is a user id; portraits of users other than the shown file's owner
    // are skipped.
    center.addObserver(this, QFUserPortraitManager::kPortraitUpdateNotification, [this](const ZorvNotification &n) {
        if (!mFileUserId.isNull() && n.object.toString() == mFileUserId)
            setPortrait();
    });
    // Observers are found by name alone, so the pointer comparison keeps another page's exit from
    // marking this one as left.
    center.addObserver(this, QString::fromLatin1(kDidDismissNotification), [this](const ZorvNotification &n) {
        if (n.object.value<QObject *>() == this)
            controllerWillBack();
    });
    center.addObserver(this, QString::fromLatin1(kLoginFinishNotification),
                       [this](const ZorvNotification &) { loginFinish(); });
    // Built inside the right view so that it shares the viewer's area. placeConsumer and
    // setProgress raise it, since a viewer added later would cover it.
    mProgressView = new DownloadProgressView(kProgressFrame, mFilePreview->rightView());
    mProgressView->hide();
    mIsControllerDidBack = false;
}

// ---- host contract ----

void FilePreviewController::addWaitingView()
{
    startWaitingAt(QPointF(view()->width() / 2.0, view()->height() / 2.0));
}

void FilePreviewController::addWaitingViewOver(const QWidget *over)
{
    if (!over) {
        addWaitingView();
        return;
    }
    // The two widgets may have different parents, so the centre goes through global coordinates
    // into this page's view.
    startWaitingAt(view()->mapFromGlobal(over->mapToGlobal(QRectF(over->rect()).center())));
}

// The one spinner, made on first use, placed anew at each start.
void FilePreviewController::startWaitingAt(const QPointF &centre)
{
    if (!mIndicator)
        mIndicator = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::Gray, view());
    mIndicator->setGeometry(ZorvView::centeredRect(QSize(20, 20), centre));
    // Viewers and panels may have been added since the last start, so the spinner is brought to
    // the front again.
    mIndicator->raise();
    mIndicator->startAnimating();
}

void FilePreviewController::removeWaitingView()
{
    if (mIndicator)
        mIndicator->stopAnimating();
}

DownloadProgressView *FilePreviewController::progressView()
{
    // Called for its effect: loading the view runs viewDidLoad, which creates the progress view
    // returned next.
    view();
    return mProgressView;
}

void FilePreviewController::setProgress(quint64 done, quint64 total)
{
    if (!mProgressView)
        return;
    mProgressView->setProgress(done, total);
    mProgressView->raise();
}

void FilePreviewController::setCurrentPage(qint32 current, qint32 total)
{
    if (mFilePreview)
        mFilePreview->setCurrentPage(current, total);
}

void FilePreviewController::refreshFileInfo()
{
    // The file is read from the consumer, so this does nothing before a viewer exists.
    const auto f = mConsumer ? mConsumer->fileModel()->fileItem() : nullptr;
    if (!f || !mFilePreview)
        return;
    FeedZorv *fz = FeedZorv::instance();
    // Skipped for the user's own files. The later form is used because the answer should update
    // the like button, not open the file again.
    if (f->mUserId != signedInUserId())
        askDetail(f, true);
    mFilePreview->infoView()->setFileInfo(f);
    fz->getCountAboutFile(f->mNodeId, f->mUserId, context(f->mNodeId), this);
    // The owner is remembered, and the portrait looked up again only when the owner changes.
    if (mFileUserId.isNull() || mFileUserId != f->mUserId) {
        mFileUserId = f->mUserId;
        setPortrait();
    }
    fz->getUserInfo(mFileUserId, nullptr, this);
    mFilePreview->commentController()->setFileInfo(f);
    mFilePreview->setTitle(withoutExtension(f->mName));
}

// ---- opening ----

void *FilePreviewController::context(const QString &nodeId)
{
    // The address of the stored string is the request's user data, and the answer handlers read
    // the node id through it. It must stay valid until the answer arrives, so mContexts has to be
    // a container that does not move its elements when it grows.
    mContexts.push_back(nodeId);
    // Notes the tap count at the time of sending, under the same address, for likeTappedSince to
    // compare.
    mLikeTapsAt[&mContexts.back()] = mFilePreview ? mFilePreview->likeTaps() : 0;
    return &mContexts.back();
}

// An answer to a request sent before the user's latest like tap says nothing about that tap.
bool FilePreviewController::likeTappedSince(void *userData) const
{
    // A request sent after 2 taps is outdated once the count is 3. A context without a record
    // counts as current.
    const auto it = mLikeTapsAt.find(userData);
    return it != mLikeTapsAt.end() && mFilePreview && mFilePreview->likeTaps() != it->second;
}

void FilePreviewController::askDetail(const std::shared_ptr<File> &file, bool later)
{
    // Null user data is what marks an opening request; getFileDetailContentRet chooses its path by
    // it, so a later request must always carry a context.
    FeedZorv::instance()->getFileDetailContent(file->mNodeId, file->mUserId, later ? context(file->mNodeId) : nullptr,
                                               this);
}

void FilePreviewController::launchWithFileItem(const std::shared_ptr<File> &file)
{
    // Loads the view first, because the panel used below does not exist before that.
    view();
    addWaitingView();
    if (!file)
        return;
    // From here on the file's user is the owner of the topic that holds it.
    if (!file->mFolderUserId.isEmpty())
        file->mUserId = file->mFolderUserId;
    if (!file->mFolderNodeId.isEmpty())
        file->mTopicNodeId = file->mFolderNodeId;
    // Kept beyond the opening: the permission request takes its ids from here, and a granted one
    // asks for this file's details again.
    mOriginFileItem = file;
    FeedZorv *fz = FeedZorv::instance();
    fz->getUserInfo(file->mUserId, nullptr, this);
    mFilePreview->infoView()->setFileInfo(file);
    // Has to follow the assignment of mOriginFileItem, which is where setPortrait finds the owner
    // while mFileUserId is still null.
    setPortrait();
    askDetail(file, false);
    const QString me = signedInUserId();
    // The page view is reported only when a signed-in user and a file id are both known.
    if (QFSystem::isLoged() && !me.isEmpty() && !file->mNodeId.isEmpty())
        fz->fileDetailContentPageViewReport(me, file->mNodeId);
}

void FilePreviewController::setLocalPath(const QString &path)
{
    setLocalPathList(QStringList{path}, 0);
}

void FilePreviewController::setLocalPathList(const QStringList &paths, qint32 index)
{
    view();
    // An empty list or an index outside it leaves the page as it is.
    if (paths.isEmpty() || index < 0 || index >= paths.size())
        return;
    // Local files need no detail request and no access check. The viewer is chosen by the file
    // name at index but is given the whole list.
    mConsumer.reset(ConsumerFactory::consumerForFilename(QFileInfo(paths.at(index)).fileName()));
    mConsumer->setLocalPathList(paths, index);
    mConsumer->setController(this);
    placeConsumer();
    mFilePreview->infoView()->setInfoWithFilePath(paths.at(index), QString(), QMUserCenterManager::getUserAccount(),
                                                  QString());
    mFilePreview->setTitle(withoutExtension(QFileInfo(paths.at(index)).fileName()));
}

void FilePreviewController::setPortrait()
{
    // A null id means no owner has been chosen yet, and the opened file supplies one. An owner
    // that is already set is kept.
    if (mFileUserId.isNull() && mOriginFileItem)
        mFileUserId = mOriginFileItem->mUserId;
    if (mFileUserId.isEmpty() || !mFilePreview)
        return;
    const QString path = QFUserPortraitManager::defaultManager()->queryUserPortraitWithUserID(mFileUserId);
    // Without a path the current picture stays; the portrait notification for this user calls this
    // method again.
    if (!path.isNull())
        mFilePreview->infoView()->setUserImageWithPath(path, mFileUserId);
}

void FilePreviewController::placeConsumer()
{
    QWidget *v = mConsumer->view();
    v->setParent(mFilePreview->rightView());
    // Viewers give their position in the panel's coordinates, while their new parent starts at
    // kViewerOrigin. A viewer meant for (301, 75) therefore moves to (0, 0).
    v->move(v->pos() - kViewerOrigin);
    // setParent hides a widget, so it has to be shown again.
    v->show();
    if (mProgressView)
        mProgressView->raise();
}

void FilePreviewController::setViewerFor(const std::shared_ptr<File> &file)
{
    // The old viewer is let go before the new one is made. A null file stops here and leaves the
    // page without a viewer.
    mConsumer.reset();
    if (!file)
        return;
    mConsumer.reset(ConsumerFactory::consumerForFileItem(file));
    mConsumer->setFileItem(file);
    // Images also ask for their file list and get the more button, whose single choice is saving
    // the picture to the album.
    if (QFZorvFileNameUtility::isImageFile(file->mName)) {
        mConsumer->getFileList();
        mFilePreview->addMoreBtn();
    }
    mConsumer->setController(this);
    placeConsumer();
    // Comes last because refreshFileInfo reads the file back from the new consumer.
    refreshFileInfo();
}

// ---- answers ----

void FilePreviewController::getFileDetailContentRet(const std::shared_ptr<FileDetail> &detail, qint32 code,
                                                    void *userData)
{
    // After the user has left, an answer just stops the spinner; no viewer or alert may appear.
    if (mIsControllerDidBack) {
        removeWaitingView();
        return;
    }
    if (userData) {
        // A later answer: the like state of the file still on show.
        const QString nodeId = *static_cast<const QString *>(userData);
        const auto current = mConsumer ? mConsumer->fileModel()->fileItem() : nullptr;
        // The like state is applied only if the file is already open, is still the one the request
        // named, and has had no like tap since. Otherwise an old answer could undo what the user
        // just chose.
        if (!mIsFirstLaunch && code == 0 && detail && current && current->mNodeId == nodeId &&
            !likeTappedSince(userData))
            mFilePreview->setLikeStatus(detail->mLikeStatus == 1);
        return;
    }
    // Once a viewer is open, a further opening answer must not build it again.
    if (!mIsFirstLaunch)
        return;
    mHaveTopicAuth = true;
    // An answer without details becomes an empty one, so the code below can read its fields
    // without testing for null.
    auto d = detail ? detail : std::make_shared<FileDetail>();
    // Same rule as in launchWithFileItem: the topic's owner and node replace the file's own
    // whenever they are given.
    if (!d->mFolderUserId.isEmpty())
        d->mUserId = d->mFolderUserId;
    if (!d->mFolderNodeId.isEmpty())
        d->mTopicNodeId = d->mFolderNodeId;
    if (mOriginFileItem) {
        if (!mOriginFileItem->mFolderUserId.isEmpty())
            mOriginFileItem->mUserId = mOriginFileItem->mFolderUserId;
        if (!mOriginFileItem->mFolderNodeId.isEmpty())
            mOriginFileItem->mTopicNodeId = mOriginFileItem->mFolderNodeId;
    }
    mFileDetail = d;
    QString message;
    // Only code 0 together with mAuth 1 skips this block. The buttons are hidden before the reason
    // is sorted out, so they go in each of the cases below.
    if (!(code == 0 && d->mAuth == 1)) {
        mFilePreview->hideAllButtons();
        switch (code) {
        case kDetailAway:
        case kDetailAway2:
            showNotAtHome();
            removeWaitingView();
            return;
        case kDetailFiltered:
            message = QStringLiteral("文件已被过滤，请查看其他文件");
            break;
        case kDetailUnderReview:
            // d is the same object as mFileDetail, so the status written here is what
            // haveNOTopciAuthHandle reads later: 2 makes it answer with the no-permission message.
            d->mViewStatus = 2;
            message = QStringLiteral("文件正在审核，请稍后查看");
            break;
        case kDetailNoRight:
            d->mViewStatus = 2;
            mHaveTopicAuth = false;
            message = QStringLiteral("您没有查看该文件的权限，请查看其他文件");
            break;
        default:
            removeWaitingView();
            // An application that is still being examined takes precedence over the view status.
            if (d->mAuth == 2) {
                mHaveTopicAuth = false;
                message = QStringLiteral("权限正在审核，请稍后查看");
            } else if (d->mAuth == 0) {
                switch (d->mViewStatus) {
                case 2:
                    mHaveTopicAuth = false;
                    message = QStringLiteral("您没有查看该文件的权限，请查看其他文件");
                    break;
                case 3:
                // Status 5 is treated as 3 and stored as 3; both lead to the application alert.
                case 5:
                    applyView();
                    d->mViewStatus = 3;
                    mHaveTopicAuth = false;
                    mState = State::Refused;
                    return;
                case 4:
                    answerView(QStringLiteral("回答问题"));
                    d->mViewStatus = 4;
                    mHaveTopicAuth = false;
                    mState = State::Refused;
                    return;
                default:
                    break;
                }
            }
            // A more exact message chosen above is kept. The general one is for error codes, so
            // code 0 does not get it.
            if (message.isEmpty() && code != 0)
                message = QStringLiteral("获取文件信息失败，请查看其他文件。");
            break;
        }
    }
    if (!message.isEmpty()) {
        showMessage(message);
        return;
    }
    removeWaitingView();
    mFilePreview->infoView()->setLikeCount(d->mLikeCount, d->mSaveCount);
    if (d->mLikeStatus == 1)
        mFilePreview->setLikeStatus(true);
    // From here on the file may be opened, and loginFinish relies on this flag.
    mAllowed = true;
    // Signed-out users can see images at once. For other files the page asks for sign-in and
    // stops; mFileDetail is already stored, so loginFinish can open the file without a new
    // request.
    if (!QFSystem::isLoged() && !QFZorvFileNameUtility::isImageFile(d->mName)) {
        ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kLoginNotification));
        FeedZorv::instance()->getUserInfo(mFileUserId, nullptr, this);
        mState = State::WaitingForSignIn;
        return;
    }
    setViewerFor(d);
    addGuide();
    // Set once the viewer is in place. It closes the opening path and lets later answers update
    // the like button.
    mIsFirstLaunch = false;
    mState = State::Shown;
}

void FilePreviewController::showMessage(const QString &message)
{
    FeedZorv::instance()->getUserInfo(mFileUserId, nullptr, this);
    // Replaces an earlier message so that at most one is open. The alert gets a null delegate,
    // since its only button needs no action here.
    delete mMessageAlert.data();
    mMessageAlert = new ZorvAlertView(QString(), message, nullptr, QStringLiteral("确定"));
    mMessageAlert->show();
    removeWaitingView();
    mState = State::Refused;
}

void FilePreviewController::showNotAtHome()
{
    auto *panel = new QWidget(view());
    panel->setObjectName(QStringLiteral("fileOutsideView"));
    panel->setGeometry(kOutsideFrame);
    // The selector names this one widget, so its grey does not pass down to the label, which has
    // colours of its own.
    panel->setStyleSheet(QStringLiteral("QWidget#fileOutsideView { background: rgb(107, 107, 107); }"));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *label = new QLabel(QStringLiteral("文件不在家，请浏览其他文件"), panel);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ZorvView::systemFont(16));
    // The centre is relative to the panel, not the page: 655 / 2 and 576 / 2 give (327.5, 288).
    label->setGeometry(ZorvView::centeredRect(QSize(350, 100), QPointF(kOutsideFrame.width() / 2.0, kOutsideFrame.height() / 2.0)));
    label->setStyleSheet(QStringLiteral("background: rgb(37, 37, 37); color: rgb(149, 149, 149); border-radius: 6px;"));
    panel->show();
    mFileOutsideView = panel;
    mState = State::NotAtHome;
}

void FilePreviewController::addGuide()
{
    // The file's own user does not get the guide.
    if (!mFileDetail || mFileDetail->mUserId == signedInUserId())
        return;
    const QString key = QString::fromLatin1(kGuideKey);
    if (!ZorvFileSystemUtility::getPersistStringForKey(key).isEmpty())
        return;
    // Stored before the guide appears, so it is shown once even if the page closes early. The key
    // doubles as the value, because the test above only needs a text that is not empty.
    ZorvFileSystemUtility::persistString(key, key);
    // The first-use guide takes the touches on it and goes on the first tap; a second tap goes nowhere.
    auto *guide = new ZorvImageView(ZorvImage::named(QStringLiteral("file_consume_guide.png")), view());
    guide->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    new ZorvTapGestureRecognizer(guide, [guide](ZorvTapGestureRecognizer *) { ZorvDismissal::remove(guide); });
    guide->setGeometry(kGuideFrame);
    guide->show();
    guide->raise();
    mGuideView = guide;
}

void FilePreviewController::getCountAboutFileRet(const std::shared_ptr<FileCount> &count, qint32 code, void *userData)
{
    const auto current = mConsumer ? mConsumer->fileModel()->fileItem() : nullptr;
    if (code != 0 || !count || !userData || !current || !mFilePreview)
        return;
    // Counts for another file, or from before the latest like tap, would overwrite newer numbers
    // and are dropped.
    if (*static_cast<const QString *>(userData) != current->mNodeId || likeTappedSince(userData))
        return;
    mFilePreview->infoView()->setLikeCount(count->mLikeCount, count->mSaveCount);
}

void FilePreviewController::getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 code, void *)
{
    if (code == 0 && info && mFilePreview)
        mFilePreview->infoView()->setUserName(info->mUserNickName);
}

// ---- access ----

void FilePreviewController::showAccessAlert(ZorvAlertView *alert, AlertType type)
{
    if (mAlertView) {
        // Dismissing reports a click on button 0. Without its delegate the old alert cannot pass
        // that on as the user's own cancel.
        mAlertView->setDelegate(nullptr);
        mAlertView->dismissWithClickedButtonIndex(0);
    }
    // Type and pointer are set before show(), because willPresentAlertView uses both to recognise
    // the alert it lays out.
    mAlertViewType = type;
    mAlertView = alert;
    alert->show();
}

void FilePreviewController::applyView()
{
    showAccessAlert(new ZorvAlertView(QString(), QStringLiteral("该文件所在的主题需要申请后才可查看"), this,
                                      QStringLiteral("取消"), {QStringLiteral("申请访问")}),
                    ApplyAlert);
}

void FilePreviewController::answerView(const QString &title)
{
    const QString question = mFileDetail ? mFileDetail->mQuestion : QString();
    // The 问题: prefix is also how willPresentAlertView finds this label, so the two texts must
    // change together. The line breaks at the end leave room for the answer field.
    auto *alert = new ZorvAlertView(title.isNull() ? QStringLiteral("回答问题") : title,
                                    zformat(QStringLiteral("问题: %@\n\n\n"), {question}), this, QStringLiteral("取消"),
                                    {QStringLiteral("回答问题")});
    auto *field = new QLineEdit;
    field->setGeometry(kAnswerField);
    field->setPlaceholderText(QStringLiteral("答案"));
    field->setClearButtonEnabled(true);
    field->setStyleSheet(QStringLiteral("background: white;"));
    delete mAnswerTxt.data();
    mAnswerTxt = field;
    // The field goes in before the alert is shown, so that it exists when the layout callback
    // runs.
    alert->setTextField(field);
    showAccessAlert(alert, QuestionAlert);
}

void FilePreviewController::reAnswerView()
{
    answerView(QStringLiteral("回答错误"));
}

void FilePreviewController::queryReanwser()
{
    // Choosing button 1 here opens the question alert again; button 0 gives up.
    showAccessAlert(new ZorvAlertView(QStringLiteral("回答错误"), QStringLiteral("对不起，您的答案错误，请重新输入"), this,
                                      QStringLiteral("取消"), {QStringLiteral("重新输入")}),
                    WrongAnswerAlert);
}

void FilePreviewController::willPresentAlertView(ZorvAlertView *alert)
{
    QWidget *panel = alert->panel();
    if (!panel)
        return;
    // kAlertCentre is a point in the window. It is converted to the alert's own coordinates, and
    // half the panel's size is then taken off to get the corner.
    const QPoint centre = alert->mapFromGlobal(alert->window()->mapToGlobal(kAlertCentre));
    panel->move(centre - QPoint(panel->width() / 2, panel->height() / 2));
    if (alert != mAlertView || mAlertViewType != QuestionAlert || !mAnswerTxt)
        return;
    for (QLabel *label : alert->labels()) {
        if (!label->text().startsWith(QStringLiteral("问题:")))
            continue;
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        const int x = label->x();
        // Lines the field up with the question and leaves the same margin on the right: with x at
        // 12 and a panel 284 wide, the field is 260 wide.
        mAnswerTxt->setGeometry(x, kAnswerField.y(), panel->width() - 2 * x, kAnswerField.height());
        break;
    }
}

void FilePreviewController::alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex)
{
    // Clicks from an alert that has since been replaced are ignored.
    if (alert != mAlertView)
        return;
    removeWaitingView();
    mFilePreview->hideAllButtons();
    // Type and answer are copied before the fields are cleared, because the switch below may open
    // a new alert that sets those fields again and deletes the old text field.
    const int type = mAlertViewType;
    const QString answer = mAnswerTxt ? mAnswerTxt->text() : QString();
    mAlertView.clear();
    mAlertViewType = NoAlert;
    // Button 0 is cancel in each of the access alerts.
    if (buttonIndex == 0)
        return;
    switch (type) {
    case ApplyAlert: applyInternal(QString()); break;
    case QuestionAlert: applyInternal(answer); break;
    case WrongAnswerAlert: answerView(QStringLiteral("回答问题")); break;
    default: break;
    }
}

void FilePreviewController::applyInternal(const QString &answer)
{
    // Without both the topic's node and its owner there is nothing to apply to, and no request is
    // sent. A plain application passes a null answer.
    if (!mOriginFileItem || mOriginFileItem->mTopicNodeId.isEmpty() || mOriginFileItem->mUserId.isEmpty())
        return;
    FeedZorv::instance()->applyPermissionToTopic(mOriginFileItem->mTopicNodeId, mOriginFileItem->mUserId, answer,
                                                 nullptr, this);
}

void FilePreviewController::applyPermissionToTopicRet(qint32 code, void *)
{
    bool granted = false;
    switch (code) {
    case 0:
        qCInfo(lcFilePreview, "申请成功,等等审核");
        ZorvUIManager::showHintAtCenter(QStringLiteral("申请成功,等待审核"), kHintSeconds);
        // Remembers that an application is waiting, so haveNOTopciAuthHandle reports that instead
        // of offering to apply again.
        if (mFileDetail)
            mFileDetail->mAuth = 2;
        return;
    // The codes 102, 205, 108 and 107 all count as having access and differ only in what they log.
    case 102:
        qCInfo(lcFilePreview, "applyPermissionToTopicRet MESSAGE_ERROR_MYTOPIC");
        qCInfo(lcFilePreview, "applyPermissionToTopicRet MESSAGE_ERROR_NOT_NEED");
        qCInfo(lcFilePreview, "applyPermissionToTopicRet MESSAGE_APPLY_ACCEPT");
        granted = true;
        break;
    case 205:
        qCInfo(lcFilePreview, "applyPermissionToTopicRet MESSAGE_ERROR_NOT_NEED");
        qCInfo(lcFilePreview, "applyPermissionToTopicRet MESSAGE_APPLY_ACCEPT");
        granted = true;
        break;
    case 108:
        qCInfo(lcFilePreview, "applyPermissionToTopicRet MESSAGE_APPLY_ACCEPT");
        granted = true;
        break;
    case 107:
        granted = true;
        break;
    // A wrong answer leads to the alert that offers another try.
    case 109:
        queryReanwser();
        return;
    default:
        ZorvUIManager::showHintAtCenter(QStringLiteral("返回未知错误"), kHintSeconds);
        return;
    }
    if (!granted)
        return;
    mHaveTopicAuth = true;
    // The wish to enter the topic is used up here, so a later grant does not jump there again.
    // Without it, the details are asked for anew and the file opens through the normal path.
    if (mWillGotoTopic) {
        mWillGotoTopic = false;
        mFilePreview->infoView()->topicAct();
    } else if (mOriginFileItem) {
        askDetail(mOriginFileItem, false);
    }
}

void FilePreviewController::haveNOTopciAuthHandle()
{
    // Noted before the alerts open, so that a grant leads on to the topic instead of reloading the
    // file.
    mWillGotoTopic = true;
    if (!mFileDetail)
        return;
    auto plain = [this](const QString &text) {
        delete mMessageAlert.data();
        mMessageAlert = new ZorvAlertView(QString(), text, nullptr, QStringLiteral("确定"));
        mMessageAlert->show();
    };
    // An application still under examination is reported first, whatever the view status says.
    if (mFileDetail->mAuth == 2) {
        plain(QStringLiteral("申请正在审核，请稍后查看"));
        return;
    }
    switch (mFileDetail->mViewStatus) {
    case 2: plain(QStringLiteral("您没有查看该文件的权限，请查看其他文件")); break;
    case 3:
    case 5: applyView(); break;
    case 4: answerView(QStringLiteral("回答问题")); break;
    default: break;
    }
}

void FilePreviewController::controllerWillBack()
{
    mIsControllerDidBack = true;
}

void FilePreviewController::loginFinish()
{
    // Signing in opens the file only if an earlier answer allowed it, so it cannot get past a
    // refusal. With an image already on show, the viewer is built again for the stored detail.
    if (!mAllowed || !mFileDetail)
        return;
    setViewerFor(mFileDetail);
    mIsFirstLaunch = false;
    mState = State::Shown;
}
