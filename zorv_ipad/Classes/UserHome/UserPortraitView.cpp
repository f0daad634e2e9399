/*
 * Opens the user's main room on a tap and then announces the jump by notification; an id must have
 * been set first, as a tap without one does nothing.
 */
#include "UserPortraitView.h"

#include "UserMainRoom.h"
#include "ZorvNotificationCenter.h"
#include "ZorvTapGestureRecognizer.h"
#include "ZorvUIManager.h"

UserPortraitView::UserPortraitView(const QRect &frame, QWidget *parent)
    : PortraitImageView(parent)
{
    setGeometry(frame);
    new ZorvTapGestureRecognizer(this, [this](ZorvTapGestureRecognizer *r) { onTap(r); });
}

UserPortraitView::~UserPortraitView() = default;

void UserPortraitView::onTap(ZorvTapGestureRecognizer *recognizer)
{
    Q_UNUSED(recognizer);
    if (mUserId.isEmpty())
        return;
    // Copied so that nothing the push sets off can change the id posted after it.
    const QString userId = mUserId;
    ZorvUIManager::showViewControllerWithNavigationController(new UserMainRoom(userId, mNickName), true);
    ZorvNotificationCenter::defaultCenter().postNotification(QStringLiteral("Jump_to_User_Notification"), userId);
}
