#pragma once

#include "ZorvMoreInfoCell.h"

class ZorvButton;

// The comment list's load-more row, 51 high: in a narrow panel (below 300) a button filling the
// row; from 300 up a centred "更多" on white, the row's selection loading the next page.
class CommentMoreCell : public ZorvMoreInfoCell
{
    Q_OBJECT
public:
    static constexpr int kHeight = 51;
    static constexpr int kButtonWidthLimit = 300;

    explicit CommentMoreCell(int width, QWidget *parent = nullptr);

    void beginWait() override;
    void endWait() override;
    ZorvButton *moreButton() const { return mButton; }

private:
    void onMoreButtonClick();

    ZorvButton *mButton = nullptr;
};
