/*
 * Runs a modal form that creates a directory or renames one, the choice being fixed in mType by
 * the two factories. viewDidLoad builds the widgets, and textFieldDidEdit limits the name and
 * decides whether Save is on. onCommitClick sends the name through FeedZorv and then waits for
 * mkDirRet or renameFileRet. When the send itself returns an error, it calls the same method
 * directly, so failures share one path. Both methods tell the delegate and close the dialog on
 * success, and a rename also posts a notification in between.
 */
#include "CreateOrModifyDirController.h"

#include "FeedZorv.h"
#include "File.h"
#include "FileProxy.h"
#include "HintView.h"
#include "NameAnswerHint.h"
#include "ZorvButton.h"
#include "ZorvFocusKeeper.h"
#include "ZorvFormat.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvScrollView.h"
#include "ZorvTextField.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

const QString CreateOrModifyDirController::kModifyDirDoneNotification =
    QStringLiteral("CREATEORMODIFYDIR_NOTIFICATION_MODIFY_DIR_DONE");

namespace {
constexpr int kPanelWidth = 599;
}

CreateOrModifyDirController::CreateOrModifyDirController(int type, QObject *parent)
    : ModalViewController(QRect(200, 100, kPanelWidth, 355), parent), mType(type)
{
}

CreateOrModifyDirController *CreateOrModifyDirController::createWithDirPath(const QString &dirPath,
                                                                            const QString &topicNodeId,
                                                                            const QString &topicUserId,
                                                                            QObject *parent)
{
    // Inputs are tested before anything is allocated, so a null result leaves nothing to free.
    // Callers have to test for it.
    if (dirPath.isEmpty() || topicNodeId.isEmpty() || topicUserId.isEmpty())
        return nullptr;
    auto *d = new CreateOrModifyDirController(0, parent);
    d->dirPath = dirPath;
    d->topicNodeId = topicNodeId;
    d->topicUserId = topicUserId;
    return d;
}

CreateOrModifyDirController *CreateOrModifyDirController::createModifyWithFileInfo(const std::shared_ptr<File> &fileInfo,
                                                                                   QObject *parent)
{
    if (!fileInfo)
        return nullptr;
    auto *d = new CreateOrModifyDirController(1, parent);
    // Sharing ownership keeps the node alive for as long as the dialog needs its path, name and
    // owner.
    d->fileInfo = fileInfo;
    return d;
}

CreateOrModifyDirController::~CreateOrModifyDirController() = default;

CreateOrModifyDirControllerDelegate *CreateOrModifyDirController::theDelegate() const
{
    // A cross-cast from QObject to the interface. It gives null when the delegate is unset,
    // already destroyed or does not implement the interface, so callers test the result.
    return dynamic_cast<CreateOrModifyDirControllerDelegate *>(mDelegate.data());
}

void CreateOrModifyDirController::viewDidLoad()
{
    ModalViewController::viewDidLoad();
    if (!contentView())
        return; // the panel went with an earlier view
    contentView()->setAutoFillBackground(false);
    contentView()->setScrollDirections({});
    addContentViewBackgroundWithImage(ZorvImage::named(QStringLiteral("modal_bg")));
    initView();
}

void CreateOrModifyDirController::initView()
{
    QWidget *box = contentView()->contentView();
    cancelButton = new ZorvButton(box);
    cancelButton->setObjectName(QStringLiteral("dirCancelButton"));
    cancelButton->setBackgroundImage(ZorvImage::named(QStringLiteral("send_cancel_normal")), ZorvButton::Normal);
    cancelButton->setBackgroundImage(ZorvImage::named(QStringLiteral("send_cancel_hover")), ZorvButton::Highlighted);
    cancelButton->setGeometry(12, 14, 90, 33);
    connect(cancelButton, &ZorvButton::clicked, this, &CreateOrModifyDirController::onCancelClick);

    commitButton = new ZorvButton(box);
    commitButton->setObjectName(QStringLiteral("dirSaveButton"));
    commitButton->setBackgroundImage(ZorvImage::named(QStringLiteral("save_btn_normal")), ZorvButton::Normal);
    commitButton->setBackgroundImage(ZorvImage::named(QStringLiteral("save_btn_hover")), ZorvButton::Highlighted);
    commitButton->setGeometry(kPanelWidth - 12 - 90, 14, 90, 33);
    // Save starts off in both forms; textFieldDidEdit turns it on once the name is usable.
    commitButton->setEnabled(false);
    connect(commitButton, &ZorvButton::clicked, this, &CreateOrModifyDirController::onCommitClick);

    titleLabel = new ZorvLabel(mType == 1 ? QStringLiteral("修改目录信息") : QStringLiteral("新建目录"), box);
    titleLabel->setObjectName(QStringLiteral("dirTitle"));
    titleLabel->setFont(ZorvView::systemFont(20));
    titleLabel->setTextColor(Qt::white); // on the panel's blue title bar
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setGeometry(114, 14, kPanelWidth - 228, 33);

    dirNameField = new ZorvTextField(QRect(20, 90, kPanelWidth - 40, 40),
                                     ZorvImage::named(QStringLiteral("zorv_textfield_bkg")).stretchable(5, 5), box);
    dirNameField->setObjectName(QStringLiteral("dirNameField"));
    auto *left = new ZorvLabel(QStringLiteral("目录名："));
    left->setFont(ZorvView::systemFont(16));
    left->setTextColor(QColor(68, 68, 68));
    // The measured width is rounded up with 2 pixels to spare, so a text 63.4 wide gets 64 + 2 =
    // 66. The height matches the field's 40.
    left->resize(int(std::ceil(ZorvView::sizeWithFont(left->text(), left->font(), QSizeF(200, 30)).width())) + 2, 40);
    dirNameField->setLeftView(left);
    dirNameField->setPlaceholderText(QStringLiteral("60字以内"));
    dirNameField->setFont(ZorvView::systemFont(16));
    dirNameField->setClearButtonWhileEditing(true);
    dirNameField->setDelegate(this);
    if (mType == 1 && fileInfo)
        mGuard.setText(dirNameField, fileInfo->mName);
}

void CreateOrModifyDirController::viewWillAppear(bool animated)
{
    if (auto *d = theDelegate())
        d->onCreateOrModifyDirWillAppear(this, animated);
    ModalViewController::viewWillAppear(animated);
}

void CreateOrModifyDirController::viewWillDisappear(bool animated)
{
    if (auto *d = theDelegate())
        d->onCreateOrModifyDirWillDisappear(this, animated);
    ModalViewController::viewWillDisappear(animated);
}

void CreateOrModifyDirController::textFieldDidEdit(ZorvTextInput *field, const QString &textAfterEdit)
{
    // The limit applies to the untrimmed text and counts UTF-16 units: 60 pass, 61 do not, and a
    // character outside the basic plane counts as two. When the guard says no, Save keeps its
    // state.
    if (!mGuard.review(field, textAfterEdit, textAfterEdit.size() <= kNameLimit))
        return;
    // Trimming serves this decision alone, as onCommitClick sends the text as typed. Renaming
    // "abc" to "abc " leaves Save off because the trimmed names match.
    const QString trimmed = textAfterEdit.trimmed();
    if (trimmed.isEmpty())
        commitButton->setEnabled(false);
    else if (mType == 1)
        commitButton->setEnabled(fileInfo && trimmed != fileInfo->mName);
    else
        commitButton->setEnabled(true);
}

bool CreateOrModifyDirController::textFieldShouldReturn(ZorvTextInput *field)
{
    field->resignFirstResponder();
    return true;
}

bool CreateOrModifyDirController::eventFilter(QObject *watched, QEvent *event)
{
    // Set just for the base call, so that a backgroundTap made during it can tell which field took
    // the release. Clearing it afterwards keeps a later tap from sparing the wrong field.
    mTappedField = fieldReceivingRelease(watched, event);
    const bool result = ModalViewController::eventFilter(watched, event);
    mTappedField = nullptr;
    return result;
}

void CreateOrModifyDirController::backgroundTap()
{
    ModalViewController::backgroundTap();
    if (dirNameField && dirNameField != mTappedField)
        ZorvFocusKeeper::endEditing(dirNameField);
}

void CreateOrModifyDirController::onCommitClick()
{
    // Turned off before sending, so a second click cannot send the request again while the first
    // is out.
    commitButton->setEnabled(false);
    showActivity();
    const QString name = dirNameField->text();
    FeedZorv *fz = FeedZorv::instance();
    if (mType == 0) {
        // A "/" in the name would name a folder further down the path.
        if (name.contains(u'/')) {
            // Answered locally, but through mkDirRet, so the activity indicator goes away and the
            // delegate hears of the failure as it would for a reply.
            mkDirRet(502, QStringLiteral("/"), nullptr);
            return;
        }
        // The new folder's full path: dirPath "/Topic/docs" and name "notes" give
        // "/Topic/docs/notes".
        const qint32 ret = fz->mkDir(topicUserId, topicNodeId, zformat(QStringLiteral("%@/%@"), {dirPath, name}),
                                     nullptr, this);
        if (ret != 0)
            mkDirRet(ret, QVariant(), nullptr);
        return;
    }
    if (!fileInfo) {
        renameFileRet(nullptr, -1, QVariant(), nullptr);
        return;
    }
    // Kept in a member because its address travels as user data and must outlive this call.
    // renameFileRet reads the member rather than the pointer.
    mSentName = name;
    const qint32 ret = fz->renameFile(fileInfo->mPath, fileInfo->mName, name, fileInfo->mIsDir,
                                      fileInfo->mFolderUserId, fileInfo->mFolderNodeId, &mSentName, this);
    if (ret != 0)
        renameFileRet(nullptr, ret, QVariant(), &mSentName);
}

void CreateOrModifyDirController::mkDirRet(qint32 retCode, const QVariant &message, void *)
{
    hideActivity();
    showNameAnswerHint(retCode, message,
                       {QStringLiteral("创建成功"), QStringLiteral("目录名中包含非法字符:%@"), 3,
                        QStringLiteral("对不起，已有相同名称"), QStringLiteral("创建失败")});
    // The delegate may destroy the dialog, so this guard is tested before the object is used
    // again.
    QPointer<CreateOrModifyDirController> self(this);
    if (auto *d = theDelegate())
        d->onCreateDirResult(this, retCode == 0, message);
    if (self && retCode == 0)
        ZorvUIManager::hideModelViewController(this, true);
}

void CreateOrModifyDirController::renameFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode,
                                                const QVariant &message, void *)
{
    hideActivity();
    // A success code with a refusing acknowledgement is a failure.
    const qint32 code = retCode == 0 && proxy && proxy->mStatus != 0 ? -1 : retCode;
    // Success here is the helper's verdict on the adjusted code. A retCode of 0 with a proxy
    // status of 7 goes in as -1, while 0 without a proxy stays 0.
    const bool success = showNameAnswerHint(code, message,
                                            {QStringLiteral("重命名成功"), QStringLiteral("目录名中包含非法字符:%@"), 103,
                                             QStringLiteral("对不起，已有相同名称"), QStringLiteral("重命名失败")});
    commitButton->setEnabled(true);
    // Copied and cleared before the delegate runs, so the name passed on does not depend on the
    // dialog surviving that call.
    const QString newName = mSentName;
    mSentName.clear();
    QPointer<CreateOrModifyDirController> self(this);
    if (auto *d = theDelegate())
        d->onModifyDirResult(this, newName, success, message);
    if (!self || !success)
        return;
    // Carries the folder's node id, or an empty string without a node. Observers may destroy the
    // dialog too, hence the second test of self.
    ZorvNotificationCenter::defaultCenter().postNotification(kModifyDirDoneNotification,
                                                             fileInfo ? fileInfo->mFolderNodeId : QString());
    if (self)
        ZorvUIManager::hideModelViewController(this, true);
}

void CreateOrModifyDirController::onCancelClick()
{
    ZorvUIManager::hideModelViewController(this, true);
}
