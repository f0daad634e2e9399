/*
 * A press of the row's button is passed on to its delegate, while waiting is kept as a plain flag
 * that changes nothing on screen.
 */
#include "MessageMoreCell.h"

#include "ZorvButton.h"

MessageMoreCell::MessageMoreCell(QWidget *parent)
    : ZorvMoreInfoCell(parent)
{
    mCellHeight = kHeight;
    setSelectionStyle(SelectionStyle::None);
    resize(968, kHeight);
    mMoreButton = new ZorvButton(this);
    mMoreButton->setObjectName(QStringLiteral("messageMoreButton"));
    // Centred in the row: (968 - 448) / 2 gives 260 across, and (90 - 47) / 2 rounds down to 21.
    mMoreButton->setGeometry(260, (kHeight - 47) / 2, 448, 47);
    mMoreButton->setBackgroundImage(ZorvImage::named(QStringLiteral("messagecenter_more_normal.png")));
    mMoreButton->setBackgroundImage(ZorvImage::named(QStringLiteral("messagecenter_more_hover.png")),
                                    ZorvButton::Highlighted);
    connect(mMoreButton, &ZorvButton::clicked, this, &MessageMoreCell::onMoreButtonClick);
}

void MessageMoreCell::onMoreButtonClick()
{
    // Without a delegate the press is ignored.
    if (MoreInfoCellDelegate *d = delegate())
        d->onMoInfoClicked();
}

void MessageMoreCell::beginWait()
{
    isWaitingFlag = true;
}

void MessageMoreCell::endWait()
{
    isWaitingFlag = false;
}
