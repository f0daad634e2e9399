#pragma once

#include "ItemView.h"

class ZorvImageView;
class ZorvLabel;

// The 239 x 142 grid tile of a fan (FansFollower) or a recommended user (RecommandUser): portrait,
// nickname and a green line about the user. Any other record gives the background and portrait area.
class UserItemView : public ItemView
{
    Q_OBJECT
public:
    // Null for an empty record.
    static UserItemView *create(const std::any &userData, bool isMy, QWidget *parent = nullptr);
    ~UserItemView() override;

    void getPortrait();

    const std::any &mUserInfo() const { return mRecord; }
    QString mUserId() const { return mUser; }
    ZorvImageView *mPortraitImage() const { return mPortrait; }
    ZorvLabel *nickNameLabel() const { return mNickName; }
    ZorvLabel *infoLabel() const { return mInfo; }

private:
    UserItemView(const std::any &userData, bool isMy, QWidget *parent);
    void updatePortrait(const QVariant &object);

    std::any mRecord;
    QString mUser;
    ZorvImageView *mPortrait = nullptr;
    ZorvLabel *mNickName = nullptr;
    ZorvLabel *mInfo = nullptr;
};
