#pragma once

#include "FeedZorvListeners.h"
#include "FieldEditGuard.h"
#include "ModalViewController.h"
#include "ZorvTextInput.h"

#include <QPointer>
#include <QVariant>
#include <memory>

class CreateOrModifyDirController;
class ZorvButton;
class ZorvLabel;
class ZorvTextField;
struct File;

// What the folder dialog tells its opener. Every method is optional.
class CreateOrModifyDirControllerDelegate
{
public:
    virtual ~CreateOrModifyDirControllerDelegate() = default;
    virtual void onCreateOrModifyDirWillAppear(CreateOrModifyDirController *dialog, bool animated) {}
    virtual void onCreateOrModifyDirWillDisappear(CreateOrModifyDirController *dialog, bool animated) {}
    virtual void onCreateDirResult(CreateOrModifyDirController *dialog, bool success, const QVariant &msg) {}
    virtual void onModifyDirResult(CreateOrModifyDirController *dialog, const QString &newName, bool success,
                                   const QVariant &msg)
    {
    }
};

// The dialog that creates a folder inside a topic or folder (type 0), or renames a folder (type 1).
// The name goes as typed; a new folder's name holding "/" is not sent.
class CreateOrModifyDirController : public ModalViewController, public ZorvTextInputDelegate, public FileListener
{
    Q_OBJECT
public:
    static const QString kModifyDirDoneNotification; // "CREATEORMODIFYDIR_NOTIFICATION_MODIFY_DIR_DONE"
    static constexpr int kNameLimit = 60;

    // The create form: the parent's path without a trailing "/" ("/" and the topic's name at a
    // topic's top), the topic's node id and its owner. Null when a value is missing.
    static CreateOrModifyDirController *createWithDirPath(const QString &dirPath, const QString &topicNodeId,
                                                          const QString &topicUserId, QObject *parent = nullptr);
    // The rename form of a folder node. Null for a missing node.
    static CreateOrModifyDirController *createModifyWithFileInfo(const std::shared_ptr<File> &fileInfo,
                                                                 QObject *parent = nullptr);
    ~CreateOrModifyDirController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int) const override { return true; }
    void backgroundTap() override;

    void onCommitClick();
    void onCancelClick();

    void renameFileRet(const std::shared_ptr<FileProxy> &proxy, qint32 retCode, const QVariant &message,
                       void *userData) override;
    void mkDirRet(qint32 retCode, const QVariant &message, void *userData) override;

    void textFieldDidEdit(ZorvTextInput *field, const QString &textAfterEdit) override;
    bool textFieldShouldReturn(ZorvTextInput *field) override;

    // The delegate, a QObject implementing CreateOrModifyDirControllerDelegate; not owned.
    QObject *delegate() const { return mDelegate; }
    void setDelegate(QObject *delegate) { mDelegate = delegate; }

    int mType = 0;
    ZorvTextField *dirNameField = nullptr;
    std::shared_ptr<File> fileInfo;
    ZorvButton *commitButton = nullptr;
    ZorvButton *cancelButton = nullptr;
    ZorvLabel *titleLabel = nullptr;
    QString topicNodeId;
    QString topicUserId;
    QString dirPath;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CreateOrModifyDirController(int type, QObject *parent);
    void initView();
    CreateOrModifyDirControllerDelegate *theDelegate() const;

    QPointer<QObject> mDelegate;
    FieldEditGuard mGuard;
    QString mSentName; // the new name while a rename is in flight
    QPointer<ZorvTextInput> mTappedField;
};
