/*
 * Builds the load-more row in one of two forms, picked once from the constructor's width, and
 * passes its use on to the list. In the button form a click runs through onMoreButtonClick to the
 * delegate's onMoInfoClicked; the label form leaves loading to the row's selection in the base
 * class. Waiting is kept as a flag and changes nothing on screen here.
 */
#include "CommentMoreCell.h"

#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvView.h"

CommentMoreCell::CommentMoreCell(int width, QWidget *parent)
    : ZorvMoreInfoCell(parent)
{
    setGeometry(0, 0, width, kHeight);
    mCellHeight = kHeight;
    getMoreWhileSelectFlag = true;
    setSelectionStyle(SelectionStyle::None);
    // The limit itself belongs to the wide form: 299 gives the button, 300 the label. In the wide
    // form mButton stays null, so users of moreButton() must check it.
    if (width < kButtonWidthLimit) {
        mButton = new ZorvButton(this);
        mButton->setObjectName(QStringLiteral("commentMoreButton"));
        mButton->setGeometry(0, 0, width, kHeight);
        mButton->setBackgroundImage(ZorvImage::named(QStringLiteral("file_comment_more_normal.png")));
        mButton->setBackgroundImage(ZorvImage::named(QStringLiteral("file_comment_more_hover.png")),
                                    ZorvButton::Highlighted);
        connect(mButton, &ZorvButton::clicked, this, &CommentMoreCell::onMoreButtonClick);
        return;
    }
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto *label = new ZorvLabel(QStringLiteral("更多"), this);
    label->setObjectName(QStringLiteral("commentMoreLabel"));
    label->setGeometry(0, 0, width, kHeight);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ZorvView::systemFont(14));
    label->setTextColor(QColor(68, 68, 68));
}

void CommentMoreCell::onMoreButtonClick()
{
    if (MoreInfoCellDelegate *d = delegate())
        d->onMoInfoClicked();
}

void CommentMoreCell::beginWait()
{
    isWaitingFlag = true;
}

void CommentMoreCell::endWait()
{
    isWaitingFlag = false;
}
