/*
 * Lays out the welcome page: the logo and, stacked below it, two centred lines of text. The
 * constructor sets the button images and then fills the body that the base constructor has already
 * made. Presses are handled by the page's delegate.
 */
#include "NewComerViewFirstPage.h"

#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvView.h"

namespace {
// The label is fitted to its text before it is moved, because centring needs the final width.
ZorvLabel *centredLine(const QString &text, int fontSize, const QColor &color, int top, const QString &name,
                       QWidget *body)
{
    auto *label = new ZorvLabel(text, body);
    label->setObjectName(name);
    label->setFont(ZorvView::systemFont(fontSize));
    label->setTextColor(color);
    label->sizeToFitWithin(QSizeF(body->width(), 100));
    label->move((body->width() - label->width()) / 2, top);
    return label;
}
} // namespace

NewComerViewFirstPage::NewComerViewFirstPage(const QRect &frame, QWidget *parent)
    : NewComerViewBased(frame, parent)
{
    setButtonImages(leftBtn(), QStringLiteral("guide_ignore_normal"), QStringLiteral("guide_ignore_hover"));
    setButtonImages(rightBtn(), QStringLiteral("guide_start_normal"), QStringLiteral("guide_start_hover"));
    loadBodyView(bodyView());
}

void NewComerViewFirstPage::loadBodyView(QWidget *body)
{
    auto *logo = new ZorvImageView(ZorvImage::named(QStringLiteral("logo_green")), body);
    logo->setObjectName(QStringLiteral("guideLogo"));
    logo->setGeometry((body->width() - 285) / 2, 175, 285, 224);
    // QRect::bottom() is top + height - 1, hence the + 1. The logo covers 175 to 398, so this line
    // starts at 409, leaving a gap of 10.
    ZorvLabel *welcome = centredLine(QStringLiteral("欢迎登录OmbrixPellivo,启动奇妙旅程。"), 24, QColor(127, 184, 6),
                                     logo->geometry().bottom() + 1 + 10, QStringLiteral("guideWelcome"), body);
    centredLine(QStringLiteral("点击\"开始旅程\",让我们带您找到您喜欢的内容。"), 18, QColor(149, 149, 149),
                welcome->geometry().bottom() + 1 + 15, QStringLiteral("guideHint"), body);
}
