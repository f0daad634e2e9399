#pragma once

#include "ZorvButton.h"
#include "ZorvTextInput.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class ZorvEmailTipTableController;
class ZorvTextField;

// The frame shared by the sign-in form, the registration form and the SMS page: background,
// divider, a hidden back button, the title, the agreement toggle and link (each form places
// them), and a tap on the background that closes the keyboard.
class LoginRegisterBaseView : public QWidget
{
    Q_OBJECT
public:
    explicit LoginRegisterBaseView(const QRect &frame, QWidget *parent = nullptr);

    ZorvButton *backBtn() const { return mBackBtn; }
    ZorvButton *rightTopBtn() const { return mRightTopBtn; }
    QLabel *titleLabel() const { return mTitleLabel; }
    ZorvButton *agreeProtocolSelectedBtn() const { return mAgreeProtocolSelectedBtn; }
    ZorvButton *seeProtocolBtn() const { return mSeeProtocolBtn; }
    bool isAgreementSelected() const;

    virtual void onAgreeBtnClicked();
    void onSeeProtocolClicked();
    // Places the button at (view width - 119, 12, 91, 43) and adds it.
    void setRightTopButton(ZorvButton *button);
    void gotoProtocolWeb();
    // The back button calls backAct(sender), which the forms implement; this one does nothing.
    virtual void backAct() {}
    virtual void backAct(ZorvButton *sender) { Q_UNUSED(sender); }
    void enableButtons();
    void disableButtons();
    // Every direct subview that is a text field gives up the focus.
    void backgroundTap();
    void setViewTitle(const QString &title);

    // The address of the user agreement: the web pages' base with "/ipad/agreement.html".
    static QString agreementUrl();
    static QString agreementTitle(); // "用户协议"

    // The e-mail suggestions under an account field while shown (not while closing).
    ZorvEmailTipTableController *userTxtFldEmailTip() const { return mUserTxtFldEmailTip; }

    static constexpr double kEmailTipDropSeconds = 0.6;

protected:
    void mousePressEvent(QMouseEvent *event) override;

    // A form field over "zorv_textfield_bkg.png": 16-point text, the left label shown always, the
    // clear button while editing, the return key only with text, this view as delegate.
    // The form's heading at (364, 15, 295, 45): 24-point grey text, centred.
    QLabel *addHeading(const QString &text);
    // A button drawn by two images (normal, highlighted) calling the action on a tap.
    ZorvButton *makeImageButton(const QRect &frame, const QString &normal, const QString &highlighted,
                                const QString &objectName, std::function<void()> action);
    // "footer_logo", 472 x 31 at x 276.
    void addFooterLogo(int y);

    ZorvTextField *makeFormField(const QRect &frame, const QString &leftLabel, const QString &placeholder,
                                 ZorvTextInput::ReturnKeyType returnKey, const QColor &textColor);

    // The suggestions for the account text after an edit: closed without "@", updated when shown,
    // else dropped down under the field (listHeight high at most) with this view as their delegate.
    void showEmailTip(ZorvTextField *field, const QString &text, int listHeight);
    // Closes the suggestions: the height goes to 0 over the seconds, then the list is removed.
    void removeEmailTip(double seconds);
    void removeEmailTipView();

private:
    QPointer<ZorvEmailTipTableController> mUserTxtFldEmailTip;

private:
    ZorvButton *mBackBtn = nullptr;
    QPointer<ZorvButton> mRightTopBtn;
    QLabel *mTitleLabel = nullptr;
    ZorvButton *mAgreeProtocolSelectedBtn = nullptr;
    ZorvButton *mSeeProtocolBtn = nullptr;
};
