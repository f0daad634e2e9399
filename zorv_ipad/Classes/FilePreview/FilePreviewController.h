/*
 * Joins one file's page to everything that calls into it. Viewers and panels reach it through the
 * host contract, request answers come back through the Ret overrides with a result code and a
 * userData pointer, and alert buttons arrive through the alert delegate. The file record, its
 * detail, the access flag and mState are the common state behind these entry points. Widgets are
 * held through guarded pointers, while the consumer is owned outright.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "FilePreviewHost.h"
#include "ZorvActivityIndicatorView.h"
#include "ZorvAlertView.h"
#include "ZorvViewController.h"

#include <QPointer>
#include <deque>
#include <unordered_map>
#include <memory>

class DownloadProgressView;
class FilePreview;
class QLineEdit;
class ZorvImageView;
struct FileDetail;

// The page of one file: asks for its detail and the viewer's rights, applies the topic's access
// rule, hosts the viewer for the file's type and fills the information panel.
class FilePreviewController : public ZorvViewController,
                              public FilePreviewHost,
                              public UserListener,
                              public FileListener,
                              public MessageListListener,
                              public ZorvAlertViewDelegate
{
    Q_OBJECT
public:
    // Unscoped, with fixed values, so that a kind converts to the plain int that mAlertViewType
    // stores and alertViewType returns.
    enum AlertType { NoAlert = 0, ApplyAlert = 1, QuestionAlert = 2, WrongAnswerAlert = 3 };
    enum class State { Loading, Shown, Refused, NotAtHome, WaitingForSignIn };

    static constexpr const char *kLoginNotification = "NOTIFICATION_LOGIN";
    static constexpr const char *kLoginFinishNotification = "NOTIFICATION_LOGIN_FINISH";
    static constexpr const char *kGuideKey = "consume_firstlaunch";

    explicit FilePreviewController(QObject *parent = nullptr);
    ~FilePreviewController() override;

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override;

    void launchWithFileItem(const std::shared_ptr<File> &file);
    // Local-file modes: a viewer by the file name, fed paths only.
    void setLocalPath(const QString &path);
    void setLocalPathList(const QStringList &paths, qint32 index);
    // Hands out the same record as originFileItem, for callers that do not go through the host
    // contract.
    std::shared_ptr<File> fileItem() const { return mOriginFileItem; }

    // Host contract
    void addWaitingView() override;
    void addWaitingViewOver(const QWidget *over) override;
    void removeWaitingView() override;
    DownloadProgressView *progressView() override;
    void setProgress(quint64 done, quint64 total) override;
    void setCurrentPage(qint32 current, qint32 total) override;
    void refreshFileInfo() override;
    // The page keeps ownership: callers borrow the pointer, must allow for null and must not
    // delete it.
    FileConsumer *consumer() const override { return mConsumer.get(); }
    std::shared_ptr<FileDetail> fileDetail() const override { return mFileDetail; }
    std::shared_ptr<File> originFileItem() const override { return mOriginFileItem; }
    bool haveTopicAuth() const override { return mHaveTopicAuth; }
    FilePreview *filePreview() const override;
    void haveNOTopciAuthHandle() override;

    // Access dialogs
    void applyView();
    void answerView(const QString &title = QString());
    void queryReanwser();
    void reAnswerView();
    void applyInternal(const QString &answer);

    // Answers
    void getUserInfoRet(const std::shared_ptr<UserInfo> &info, qint32 retCode, void *userData) override;
    void getFileDetailContentRet(const std::shared_ptr<FileDetail> &detail, qint32 retCode, void *userData) override;
    void getCountAboutFileRet(const std::shared_ptr<FileCount> &count, qint32 retCode, void *userData) override;
    void applyPermissionToTopicRet(qint32 retCode, void *userData) override;
    // A button index alone does not say which dialog was answered. The page holds an access alert
    // and a message alert in separate pointers, so the alert argument matters as much as the
    // index.
    void alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex) override;
    void willPresentAlertView(ZorvAlertView *alert) override;

    void controllerWillBack();
    void loginFinish();

    State state() const { return mState; }
    bool isFirstLaunch() const { return mIsFirstLaunch; }
    bool isControllerDidBack() const { return mIsControllerDidBack; }
    int alertViewType() const { return mAlertViewType; }
    ZorvAlertView *alertView() const { return mAlertView; }
    ZorvAlertView *messageAlert() const { return mMessageAlert; }
    QLineEdit *answerTxt() const { return mAnswerTxt; }
    QWidget *guideView() const { return mGuideView; }
    QWidget *fileOutsideView() const { return mFileOutsideView; }
    ZorvActivityIndicatorView *indicator() const { return mIndicator; }
    QString fileUserId() const { return mFileUserId; }

private:
    void startWaitingAt(const QPointF &centre);
    void setViewerFor(const std::shared_ptr<File> &file);
    void placeConsumer();
    void setPortrait();
    void showMessage(const QString &message);
    void addGuide();
    void showNotAtHome();
    void askDetail(const std::shared_ptr<File> &file, bool later);
    void *context(const QString &nodeId);
    bool likeTappedSince(void *userData) const;
    void showAccessAlert(ZorvAlertView *alert, AlertType type);

    // A QPointer turns null by itself when its widget is deleted, for example along with a parent
    // view. It does not own the widget, so test it before each use, here and for the other guarded
    // members below.
    QPointer<FilePreview> mFilePreview;
    // Sole owner of the consumer. Members are destroyed before the QObject base deletes the
    // children that remain, so a child still alive at that point must not use a consumer pointer
    // it got from the page.
    std::unique_ptr<FileConsumer> mConsumer;
    QString mFileUserId;
    QPointer<DownloadProgressView> mProgressView;
    QPointer<ZorvActivityIndicatorView> mIndicator;
    std::shared_ptr<File> mOriginFileItem;
    std::shared_ptr<FileDetail> mFileDetail;
    bool mIsControllerDidBack = false;
    int mAlertViewType = NoAlert;
    QPointer<ZorvAlertView> mAlertView;
    QPointer<ZorvAlertView> mMessageAlert;
    QPointer<QLineEdit> mAnswerTxt;
    QPointer<QWidget> mGuideView;
    QPointer<QWidget> mFileOutsideView;
    bool mHaveTopicAuth = false;
    bool mWillGotoTopic = false;
    bool mIsFirstLaunch = true;
    bool mAllowed = false; // the first answer let the file be shown
    State mState = State::Loading;
    // A deque keeps its elements at the same address when it grows at either end, which a vector
    // does not. A pointer to an entry can therefore travel as userData and still be valid when the
    // answer comes; erasing an entry ends that.
    std::deque<QString> mContexts;
    // The panel's like taps when each context's request went out.
    std::unordered_map<const void *, quint32> mLikeTapsAt;
};
