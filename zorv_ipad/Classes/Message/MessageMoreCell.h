#pragma once

#include "ZorvMoreInfoCell.h"

class ZorvButton;

// The message centre's load-more row: 90 high, one image button that asks for the next page.
class MessageMoreCell : public ZorvMoreInfoCell
{
    Q_OBJECT
public:
    static constexpr int kHeight = 90;

    explicit MessageMoreCell(QWidget *parent = nullptr);

    void beginWait() override;
    void endWait() override;
    void onMoreButtonClick();
    ZorvButton *moreButton() const { return mMoreButton; }

private:
    ZorvButton *mMoreButton = nullptr;
};
