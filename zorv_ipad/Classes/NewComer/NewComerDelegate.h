#pragma once

#include "ZorvObserver.h"

class NewComerViewBased;
class ZorvButton;

// The guide's dialog, told by the page controllers when the guide ends.
class NewComerDelegate : public virtual ZorvObserver
{
public:
    virtual void cancelNewBieGuide() = 0;
    virtual void doneNewBieGuide() = 0;
};

// A guide page's controller, told of the page's title-bar buttons.
class NewComerViewDelegate : public virtual ZorvObserver
{
public:
    virtual void newComerViewOnLeftBtn(NewComerViewBased *view, ZorvButton *button) = 0;
    virtual void newComerViewOnRightBtn(NewComerViewBased *view, ZorvButton *button) = 0;
};
