/*
 * Declares the guide page that greets the user with a logo and two lines of text.
 */
#pragma once

#include "NewComerViewBased.h"

// The guide's welcome page.
class NewComerViewFirstPage : public NewComerViewBased
{
    Q_OBJECT
public:
    explicit NewComerViewFirstPage(const QRect &frame, QWidget *parent = nullptr);

    void loadBodyView(QWidget *body) override;
};
