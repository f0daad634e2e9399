#pragma once

#include "PortraitImageView.h"

#include <QString>

class ZorvTapGestureRecognizer;

// A user's portrait; a tap opens that user's home room. The screen that shows it sets the picture; the
// silhouette stands in until it does.
class UserPortraitView : public PortraitImageView
{
    Q_OBJECT
public:
    explicit UserPortraitView(const QRect &frame, QWidget *parent = nullptr);
    ~UserPortraitView() override;

    QString userId() const { return mUserId; }
    void setUserId(const QString &userId) { mUserId = userId; }
    QString nickName() const { return mNickName; }
    void setNickName(const QString &nickName) { mNickName = nickName; }

    // Without a user id nothing; else the user's home room is pushed and "Jump_to_User_Notification"
    // posted with the user id.
    void onTap(ZorvTapGestureRecognizer *recognizer);

private:
    QString mUserId;
    QString mNickName;
};
