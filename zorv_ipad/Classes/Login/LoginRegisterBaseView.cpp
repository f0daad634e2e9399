/*
 * Builds the parts the login forms share and the helpers they assemble their own fields and
 * buttons with. Button taps run lambdas that call members of the view, so a form changes the
 * behaviour by overriding backAct or onAgreeBtnClicked. enableButtons and disableButtons work as a
 * pair around a pending operation. The e-mail suggestions are one list at a time, held in
 * mUserTxtFldEmailTip: showEmailTip opens or updates it, and the two remove methods clear that
 * pointer before the list goes away.
 */
#include "LoginRegisterBaseView.h"

#include "BrowserController.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvEmailTipTableController.h"
#include "ZorvFocusKeeper.h"
#include "ZorvTextField.h"
#include "ZorvImageView.h"
#include "ZorvSettings.h"
#include "ZorvTextInput.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QtMath>

namespace {

// A toggle whose selected state only its action changes.
class AgreementToggle : public ZorvButton
{
public:
    using ZorvButton::ZorvButton;

protected:
    // A checkable Qt button calls this on a click, before it emits clicked. Left empty, the
    // checked state is still the old one when onAgreeBtnClicked runs and flips it; with the
    // default behaviour the two flips would cancel out.
    void nextCheckState() override {}
};

// The list and its view go together (the view lies in the form, so the list alone would leave it).
void discardEmailTip(ZorvEmailTipTableController *list)
{
    QWidget *v = list->view();
    v->hide();
    v->setParent(nullptr);
    // Deletion is deferred because removeEmailTip calls this from the completion of an animation
    // started on the list; deleting it directly would destroy it while that callback is still
    // running.
    list->deleteLater();
}

} // namespace

LoginRegisterBaseView::LoginRegisterBaseView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    // Set first, since the background takes its size from rect() below.
    setGeometry(frame);
    auto *bg = new ZorvImageView(ZorvImage::named(QStringLiteral("bg")), this);
    bg->setObjectName(QStringLiteral("bg"));
    bg->setGeometry(rect());
    auto *line = new ZorvImageView(ZorvImage::named(QStringLiteral("login_page_line")), this);
    line->setObjectName(QStringLiteral("login_page_line"));
    // The fixed positions here fit a view 1024 wide: the divider spans it, and the title is
    // centred on x 512.
    line->setGeometry(0, 67, 1024, 2);

    // The lambda reads mBackBtn and picks the backAct override when tapped, not now, so a form's
    // own version runs although the form is not yet constructed at this point. The button stays
    // hidden until someone shows it.
    mBackBtn = makeImageButton(QRect(12, 12, 73, 45), QStringLiteral("login_back_normal"),
                               QStringLiteral("login_back_hover"), QStringLiteral("backBtn"),
                               [this] { backAct(mBackBtn); });
    mBackBtn->hide();

    mTitleLabel = new QLabel(this);
    mTitleLabel->setObjectName(QStringLiteral("titleLabel"));
    mTitleLabel->setTextFormat(Qt::PlainText);
    mTitleLabel->setGeometry(ZorvView::centeredRect(QSize(200, 25), QPointF(512, 25)));
    mTitleLabel->setFont(ZorvView::systemFont(24));
    mTitleLabel->setStyleSheet(QStringLiteral("color: rgb(68, 68, 68); background: transparent;"));
    mTitleLabel->setAlignment(Qt::AlignCenter);

    mAgreeProtocolSelectedBtn = new AgreementToggle(this);
    mAgreeProtocolSelectedBtn->setObjectName(QStringLiteral("agreeProtocolSelectedBtn"));
    mAgreeProtocolSelectedBtn->setCheckable(true);
    mAgreeProtocolSelectedBtn->setChecked(true);
    mAgreeProtocolSelectedBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("protocol_agree_normal")),
                                                  ZorvButton::Normal);
    // The toggle starts checked, so its highlighted image is the selected one. onAgreeBtnClicked
    // must replace it on each flip, as there is one highlighted image for both states.
    mAgreeProtocolSelectedBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("protocol_agree_selected_hover")),
                                                  ZorvButton::Highlighted);
    mAgreeProtocolSelectedBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("protocol_agree_selected_hover")),
                                                  ZorvButton::Disabled);
    mAgreeProtocolSelectedBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("protocol_agree_selected_normal")),
                                                  ZorvButton::Selected);
    connect(mAgreeProtocolSelectedBtn, &ZorvButton::clicked, this, [this] { onAgreeBtnClicked(); });

    mSeeProtocolBtn = makeImageButton(QRect(), QStringLiteral("protocol_normal"), QStringLiteral("protocol_hover"),
                                      QStringLiteral("seeProtocolBtn"), [this] { onSeeProtocolClicked(); });
}

bool LoginRegisterBaseView::isAgreementSelected() const
{
    return mAgreeProtocolSelectedBtn->isChecked();
}

void LoginRegisterBaseView::onAgreeBtnClicked()
{
    // The click itself has not changed the state, so the new value is the opposite of the current
    // one. On the first tap the toggle is checked, selected becomes false, and the highlighted
    // image changes to the unselected one.
    const bool selected = !mAgreeProtocolSelectedBtn->isChecked();
    mAgreeProtocolSelectedBtn->setChecked(selected);
    mAgreeProtocolSelectedBtn->setBackgroundImage(
        ZorvImage::named(selected ? QStringLiteral("protocol_agree_selected_hover") : QStringLiteral("protocol_agree_hover")),
        ZorvButton::Highlighted);
}

void LoginRegisterBaseView::onSeeProtocolClicked()
{
    gotoProtocolWeb();
}

void LoginRegisterBaseView::setRightTopButton(ZorvButton *button)
{
    // Null is ignored and leaves the current button in place.
    if (!button)
        return;
    button->setParent(this);
    // The right edge lies 28 from the view's: at width 1024 the button runs from x 905 to 996. The
    // position is computed once and does not follow a later resize.
    button->setGeometry(width() - 119, 12, 91, 43);
    button->show();
    mRightTopBtn = button;
}

QString LoginRegisterBaseView::agreementUrl()
{
    return ZorvSettings::webBase() + QStringLiteral("/ipad/agreement.html");
}

QString LoginRegisterBaseView::agreementTitle()
{
    return QStringLiteral("用户协议");
}

void LoginRegisterBaseView::gotoProtocolWeb()
{
    // The dialog closes itself; the manager keeps it while shown.
    ZorvUIManager::showModelViewControllerInTopView(new BrowserController(agreementUrl(), agreementTitle()), true);
}

void LoginRegisterBaseView::enableButtons()
{
    mBackBtn->setEnabled(true);
    if (mRightTopBtn)
        mRightTopBtn->setEnabled(true);
    mAgreeProtocolSelectedBtn->setEnabled(true);
    mSeeProtocolBtn->setEnabled(true);
    // Puts back the image that disableButtons replaced.
    mAgreeProtocolSelectedBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("protocol_agree_normal")),
                                                  ZorvButton::Normal);
}

void LoginRegisterBaseView::disableButtons()
{
    mBackBtn->setEnabled(false);
    if (mRightTopBtn)
        mRightTopBtn->setEnabled(false);
    // Besides being disabled, the toggle gets another Normal image, which stays until
    // enableButtons runs. Every path that ends the pending operation therefore has to call
    // enableButtons. The checked state itself is not touched.
    mAgreeProtocolSelectedBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("protocol_agree_selected_hover")),
                                                  ZorvButton::Normal);
    mAgreeProtocolSelectedBtn->setEnabled(false);
    mSeeProtocolBtn->setEnabled(false);
}

void LoginRegisterBaseView::backgroundTap()
{
    // Only direct children are visited, so a field nested in another widget keeps its focus. The
    // loop walks the live child list: whatever endEditing triggers must not add or remove children
    // of this view while it runs.
    for (QObject *child : children())
        if (auto *field = qobject_cast<ZorvTextInput *>(child))
            ZorvFocusKeeper::endEditing(field);
}

void LoginRegisterBaseView::setViewTitle(const QString &title)
{
    mTitleLabel->setText(title);
    // The title is measured within 300 x 50 and the label shrunk to it around the same centre.
    // Sizes are rounded up so that a fraction is not cut off: 120.3 wide becomes 121.
    const QSizeF size = ZorvView::sizeWithFont(title, mTitleLabel->font(), QSizeF(300, 50));
    mTitleLabel->setGeometry(ZorvView::centeredRect(QSize(qCeil(size.width()), qCeil(size.height())), QPointF(512, 25)));
}

void LoginRegisterBaseView::mousePressEvent(QMouseEvent *event)
{
    // Taps the buttons and fields take never reach here; a tap on the background closes the keyboard.
    backgroundTap();
    // The QWidget handler ignores the press, so it travels on to the parent widget after the
    // fields have given up the focus.
    QWidget::mousePressEvent(event);
}

QLabel *LoginRegisterBaseView::addHeading(const QString &text)
{
    auto *heading = new QLabel(text, this);
    heading->setObjectName(QStringLiteral("heading"));
    // Plain text keeps Qt from reading markup into the string.
    heading->setTextFormat(Qt::PlainText);
    heading->setGeometry(364, 15, 295, 45);
    heading->setFont(ZorvView::systemFont(24));
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("color: rgb(68, 68, 68); background: transparent;"));
    return heading;
}

// An empty frame is allowed for a button that is placed later, as the protocol link is. The action
// must not be empty, because calling an empty std::function throws. With this view as the
// connection's context, the action is no longer called once the view is gone.
ZorvButton *LoginRegisterBaseView::makeImageButton(const QRect &frame, const QString &normal,
                                                   const QString &highlighted, const QString &objectName,
                                                   std::function<void()> action)
{
    auto *button = new ZorvButton(this);
    button->setObjectName(objectName);
    button->setGeometry(frame);
    button->setBackgroundImage(ZorvImage::named(normal), ZorvButton::Normal);
    button->setBackgroundImage(ZorvImage::named(highlighted), ZorvButton::Highlighted);
    connect(button, &ZorvButton::clicked, this, std::move(action));
    return button;
}

void LoginRegisterBaseView::addFooterLogo(int y)
{
    auto *footer = new ZorvImageView(ZorvImage::named(QStringLiteral("footer_logo")), this);
    footer->setObjectName(QStringLiteral("footer_logo"));
    // Centred in a width of 1024: 276 + 472 + 276.
    footer->setGeometry(276, y, 472, 31);
}

ZorvTextField *LoginRegisterBaseView::makeFormField(const QRect &frame, const QString &leftLabel,
                                                    const QString &placeholder,
                                                    ZorvTextInput::ReturnKeyType returnKey, const QColor &textColor)
{
    auto *field = new ZorvTextField(frame, ZorvImage::named(QStringLiteral("zorv_textfield_bkg.png")).stretchable(5, 5),
                                    this);
    field->setPlaceholderText(placeholder);
    field->setDelegate(this);
    field->setReturnKeyType(returnKey);
    // Keeps the return key off while the field is empty.
    field->setEnablesReturnKeyAutomatically(true);
    field->setFont(ZorvView::systemFont(16));
    // palette() gives a constant reference, so the colour is changed in a copy and set back.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, textColor);
    field->setPalette(palette);

    auto *label = new QLabel(leftLabel);
    QFont bold = ZorvView::systemFont(16);
    bold.setBold(true);
    label->setFont(bold);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: rgb(158, 158, 158); background: transparent;"));
    // Measured with the bold font the label is drawn in; the regular font would give a width too
    // small for the text.
    label->resize(qCeil(QFontMetricsF(bold).horizontalAdvance(leftLabel)), 43);
    field->setLeftView(label);
    field->setClearButtonWhileEditing(true);
    return field;
}

void LoginRegisterBaseView::showEmailTip(ZorvTextField *field, const QString &text, int listHeight)
{
    // Typing "ann" closes the list or does nothing if there is none, "ann@" opens one, and "ann@g"
    // updates the open one in place.
    if (!text.contains(QLatin1Char('@'))) {
        removeEmailTip(kEmailTipDropSeconds);
        return;
    }
    if (mUserTxtFldEmailTip) {
        mUserTxtFldEmailTip->updateWithInput(text);
        return;
    }
    auto *list = new ZorvEmailTipTableController(QSizeF(field->width(), listHeight), text,
                                                 ZorvImage::named(QStringLiteral("EmailTipTablebkg.png")).stretchable(5, 5),
                                                 this);
    list->setDelegate(this);
    mUserTxtFldEmailTip = list;
    QWidget *v = list->view();
    // Sharing the field's parent lets the list use the field's own coordinates; raise() then puts
    // it above the siblings it covers.
    v->setParent(field->parentWidget());
    // QRect::bottom() is y + height - 1, so the extra 1 gives the first free row: a field at y 87
    // with height 43 ends at 129 and the list starts at 130.
    const QRect full(field->x(), field->geometry().bottom() + 1, field->width(), list->fittingHeight());
    // Starts with height 0; the animation below grows it to the full frame.
    v->setGeometry(full.x(), full.y(), full.width(), 0);
    v->raise();
    v->setVisible(list->numberOfRows() > 0);
    // Rows that changed while it dropped down set the height once it is down.
    ZorvView::animate(list, {ZorvView::frameTo(v, full, kEmailTipDropSeconds, ZorvView::Curve::EaseInOut)},
                      [list] { list->fitHeight(); });
}

void LoginRegisterBaseView::removeEmailTip(double seconds)
{
    if (!mUserTxtFldEmailTip)
        return;
    qCDebug(lcLogin).noquote() << QStringLiteral("removeEmailTip inDuration:%1").arg(seconds, 0, 'f', 6);
    // From now on the list is closing: a new "@" drops down a new one.
    ZorvEmailTipTableController *list = mUserTxtFldEmailTip;
    // Clearing the pointer before the animation also makes a second removal return early, so the
    // same list is not discarded twice.
    mUserTxtFldEmailTip = nullptr;
    QWidget *v = list->view();
    const QRect closed(v->x(), v->y(), v->width(), 0);
    ZorvView::animate(list, {ZorvView::frameTo(v, closed, seconds, ZorvView::Curve::EaseInOut)},
                      [list] { discardEmailTip(list); });
}

// Removes the list at once, without the animation. One that is already closing is not found here,
// since its pointer is cleared, and is discarded when its own animation ends.
void LoginRegisterBaseView::removeEmailTipView()
{
    if (!mUserTxtFldEmailTip)
        return;
    ZorvEmailTipTableController *list = mUserTxtFldEmailTip;
    mUserTxtFldEmailTip = nullptr;
    discardEmailTip(list);
}
