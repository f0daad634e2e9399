#pragma once

#include "FeedZorvListeners.h"
#include "ZorvListView.h"
#include "ZorvTextInput.h"
#include "ZorvTextView.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "ZorvButton.h"
class ZorvListCell;

// The feedback form: a title (required, at most 256 UTF-16 units), the content and a contact (at
// most 30 units), sent through the service client; the answer shows as a toast and empties the form.
class FeedBackView : public QWidget,
                     public ZorvListDataSource,
                     public ZorvListDelegate,
                     public ZorvTextInputDelegate,
                     public ZorvTextViewDelegate,
                     public FeedBackListener
{
    Q_OBJECT
public:
    static constexpr int kTitleLimit = 256;
    static constexpr int kContactLimit = 30;
    static constexpr double kHintSeconds = 1.5;
    // After the keyboard's will-hide, the form waits this long for it to come back before it takes
    // its whole height again; scaled by ZorvTimeScale.
    static constexpr double kKeyboardHideDelaySeconds = 0.1;
    // The form is shortened by the keyboard's extent less this.
    static constexpr int kKeyboardOverlap = 22;

    static const QString kPlaceholder; // "请在此输入你想说的内容(512个字以内)"

    explicit FeedBackView(const QRect &frame, QWidget *parent = nullptr);
    ~FeedBackView() override;

    void onSendFeed();
    void backgroundTap();
    void feedBackSuggestionRet(qint32 retCode, void *userData) override;

    void keyboardWillShow(const QRect &frameEnd);
    void keyboardDidShow();
    void keyboardWillHide();

    // ZorvTextInputDelegate
    void textFieldDidBeginEditing(ZorvTextInput *field) override;
    void textFieldDidEndEditing(ZorvTextInput *field) override;
    void textFieldDidEdit(ZorvTextInput *field, const QString &textAfterEdit) override;
    bool textFieldShouldReturn(ZorvTextInput *field) override;
    // ZorvTextViewDelegate
    void textViewDidBeginEditing(ZorvTextView *view) override;
    void textViewDidEndEditing(ZorvTextView *view) override;
    void textViewDidChange(ZorvTextView *view) override;

    int numberOfRows(ZorvListView *list) override { return 3; }
    ZorvListCell *cellForRow(ZorvListView *list, int row) override;
    void cellDidLeave(ZorvListView *list, ZorvListCell *cell) override {}
    int heightForRow(ZorvListView *list, int row) override;
    bool willSelectRow(ZorvListView *list, int row) override { return false; }

    ZorvListView *feedBackTable() const { return mFeedBackTable; }
    ZorvTextInput *titleField() const { return mTitleField; }
    ZorvTextInput *contactField() const { return mContactField; }
    ZorvTextView *feedBackView() const { return mFeedBackView; }
    ZorvButton *sendButton() const { return mSendButton; }
    QWidget *activityView() const { return mActivityView; }
    bool showsPlaceholder() const { return mShowsPlaceholder; }
    QRect tableViewOriginalFrame() const { return mTableViewOriginalFrame; }
    int keyBoardHeight() const { return mKeyBoardHeight; }
    bool isKeyBoardAppear() const { return mIsKeyBoardAppear; }
    // The content as it is sent: empty while the placeholder shows.
    QString contentText() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateSendButton(const QString &title);
    void showPlaceholder();
    void removeActivityView();
    void endAllEditing();
    // Scrolls the form so that the text field is visible.
    void scrollToField(ZorvTextInput *field);

    QPointer<ZorvListView> mFeedBackTable;
    QPointer<ZorvTextInput> mTitleField;
    QPointer<ZorvTextInput> mContactField;
    QPointer<ZorvTextView> mFeedBackView;
    QPointer<ZorvButton> mSendButton;
    QPointer<QWidget> mActivityView;
    QPointer<ZorvListCell> mCells[3];
    QRect mTableViewOriginalFrame;
    QPointer<ZorvTextInput> mEditingTextField;
    bool mShowsPlaceholder = true;
    int mKeyBoardHeight = 0;
    bool mIsKeyBoardAppear = false;
};
