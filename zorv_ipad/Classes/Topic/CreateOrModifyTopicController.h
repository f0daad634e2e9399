/*
 * Declares a modal form that acts as the listener for its own child views and for the folder
 * service, so control keeps coming back to it through callbacks: the click handlers take the
 * user's actions, the methods ending in Ret take the service's return codes, and a separate
 * delegate interface carries the outcome to the opener. Objects that may vanish while the form is
 * still in use are held in QPointer, which turns null on their destruction and so needs a test
 * before use. The raw pointers start null but give no such signal later.
 */
#pragma once

#include "FeedZorvListeners.h"
#include "FieldEditGuard.h"
#include "ModalViewController.h"
#include "TopicSelectCategoryController.h"
#include "TopicTypeView.h"
#include "ZorvAlertView.h"
#include "ZorvPopover.h"
#include "ZorvTextInput.h"

#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// Declared ahead of its definition because the delegate interface below takes pointers to the
// dialog.
class CreateOrModifyTopicController;
class ZorvButton;
class ZorvLabel;
class ZorvTextField;
// An incomplete type is enough for the shared_ptr members and parameters here; code that reads the
// fields of a topic must include the full definition.
struct Folder;
struct FolderProp;

// What the topic dialog tells its opener. Every method is optional.
class CreateOrModifyTopicControllerDelegate
{
public:
    virtual ~CreateOrModifyTopicControllerDelegate() = default;
    virtual void onCreateOrModifyTopicWillAppear(CreateOrModifyTopicController *dialog, bool animated) {}
    virtual void onCreateOrModifyTopicWillDisappear(CreateOrModifyTopicController *dialog, bool animated) {}
    virtual void onCreateTopicDone(CreateOrModifyTopicController *dialog, bool success, const QVariant &msg) {}
    // topicNewInfo: "newName" (only when it changed), "newStatus", "newDes", "newQuestion" and
    // "newAnswer" (only for a question topic), "newCategoryId".
    virtual void onModifyTopicDone(CreateOrModifyTopicController *dialog, bool success, const QVariant &msg,
                                   const QVariantMap &topicNewInfo)
    {
    }
    virtual void onDeleteTopicDone(CreateOrModifyTopicController *dialog, bool success, const QVariant &msg) {}
};

// The dialog that creates a topic (type 0) or modifies one (type 1): name, category, description,
// access type with a question and answer for a question-guarded topic; in the owner's form it also
// deletes the topic, or leaves it for a collaborator. Layouts 0 to 7 by form and access type.
class CreateOrModifyTopicController : public ModalViewController,
                                      public TopicTypeViewDelegate,
                                      public ZorvPopoverDelegate,
                                      public TopicSelectCategoryControllerDelegate,
                                      public ZorvTextInputDelegate,
                                      public FolderListener,
                                      public ZorvAlertViewDelegate
{
    Q_OBJECT
public:
    // A static QString needs one definition in a source file, unlike the constexpr numbers below,
    // and should not be read by the initializers of other static objects.
    static const QString kDeleteTopicDoneNotification; // "CREATEORMODIFYTOPIC_NOTIFICATION_DELETE_TOPIC_DONE"
    static constexpr int kNameLimit = 60;
    static constexpr int kDescLimit = 140;
    // In seconds, so 0.1 means 100 where a Qt timer interval in milliseconds is wanted.
    static constexpr double kKeyboardSettleSeconds = 0.1;
    static constexpr int kInnerTop = 60;

    // 0: the create form.
    explicit CreateOrModifyTopicController(int type, QObject *parent = nullptr);
    // 1: the modify form of the topic with its properties.
    CreateOrModifyTopicController(int type, const std::shared_ptr<Folder> &topicInfo,
                                  const std::shared_ptr<FolderProp> &prop, QObject *parent = nullptr);
    ~CreateOrModifyTopicController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Access status to layout.
    int calcViewType(int status) const;
    void changeViewType(int layout);

    void onDeleteClick();
    void onCancelClick();
    void onCommitClick();
    void onSelectCategoryClick();
    void backgroundTap() override;

    void mkFolderRet(const std::shared_ptr<MkFolderRet> &result, qint32 retCode, const QVariant &message,
                     void *userData) override;
    void editFolderRet(qint32 retCode, const QVariant &message, void *userData) override;
    // This answer and the next bring no message, only a code, which is also all that finishDelete
    // takes.
    void deleteFolderRet(qint32 retCode, void *userData) override;
    void changeCollStatusRet(qint32 retCode, void *userData) override;
    void getFolderCategoryListRet(const QList<std::shared_ptr<FolderCategory>> &categories, qint32 code,
                                  void *userData) override;

    void onToicTypeChanged(int topicType) override;
    void onCategorySelected(const QString &name, int categoryId) override;
    void popoverControllerDidDismissPopover(ZorvPopover *popover) override;
    void alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex) override;

    void textFieldDidBeginEditing(ZorvTextInput *field) override;
    void textFieldDidEdit(ZorvTextInput *field, const QString &textAfterEdit) override;
    bool textFieldShouldReturn(ZorvTextInput *field) override;
    // A member, so it can look at the form's other fields besides the one passed in; the static
    // check below has only its argument to judge by.
    bool checkLeftInputLegal(ZorvTextInput *field) const;
    static bool checkTextFieldInputLegal(const ZorvTextInput *field);

    // The delegate, a QObject implementing CreateOrModifyTopicControllerDelegate; not owned.
    QObject *delegate() const { return mDelegate; }
    // QPointer can watch only QObjects and the delegate interface is not one, so the object is
    // stored as a QObject and theDelegate() hands it out under the interface type.
    void setDelegate(QObject *delegate) { mDelegate = delegate; }

    int mType = 0;
    // Shared with the opener: the dialog keeps the topic alive, and a change made through this
    // pointer is seen by its other holders. The create constructor receives neither topic nor
    // properties, so code used by both forms must test for null.
    std::shared_ptr<Folder> topic;
    std::shared_ptr<FolderProp> topicProp;
    ZorvButton *commitButton = nullptr;
    ZorvButton *cancelButton = nullptr;
    ZorvLabel *titleLabel = nullptr;
    ZorvTextField *topicName = nullptr;
    ZorvTextField *topicDes = nullptr;
    // Weak, unlike the name and description fields, so a deleted question or answer field reads as
    // null instead of dangling.
    QPointer<ZorvTextField> question;
    QPointer<ZorvTextField> answer;
    ZorvTextField *topicCategory = nullptr;
    ZorvButton *selectCategoryButton = nullptr;
    TopicTypeView *topicTypeView = nullptr;
    QPointer<ZorvButton> deleteButton;
    // Starts at -1, which is none of the layouts 0 to 7, so the first real layout differs from it.
    int viewType = -1;
    QPointer<ZorvPopover> popOver;
    float mKeyBoardHeight = 0;
    bool mIsKeyBoardAppear = false;
    QPointer<ZorvTextInput> editingTextField;
    int theCategoryId = 0;
    // The word "class" here also forward declares the type, so no separate declaration is needed
    // above.
    class ZorvScrollView *createContentView = nullptr;
    QRect createContentViewFrame;
    TopicTypeTipsView *topicStatusTipsView = nullptr;
    CreateTopicBkgView *bkgView = nullptr;

protected:
    // Qt calls this only for objects on which the dialog was installed as event filter; returning
    // true stops the event from reaching them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initView();
    ZorvTextField *makeField(const QRect &frame, const QString &label, const QString &placeholder, bool background);
    void layoutAppear(int layout);
    void layoutDisappear(int layout);
    // Of the three keyboard callbacks only this one receives the rectangle, so what the later
    // steps need from it has to be kept in members.
    void keyBoardWillShowNotificationCallback(const QRect &frameEnd);
    void keyBoardDidShowNotificationCallback();
    void keyBoardWillHideNotificationCallback();
    void changeToNormalStatusTimer();
    void scrollFieldIntoView(ZorvTextInput *field);
    CreateOrModifyTopicControllerDelegate *theDelegate() const;
    void setSaveEnabled(bool enabled);
    void finishDelete(qint32 retCode);
    bool isCurated() const;

    QPointer<QObject> mDelegate;
    FieldEditGuard mGuard;
    // Has the type of the topicNewInfo argument of onModifyTopicDone. The service's answer,
    // editFolderRet, does not carry the edited values, so they must be kept from the request until
    // then.
    QVariantMap mNewInfo;
    QPointer<ZorvTextInput> mTappedField;
};
