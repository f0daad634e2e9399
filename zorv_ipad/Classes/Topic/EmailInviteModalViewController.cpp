/*
 * Builds the panel for inviting people by e-mail and sends the request under the chosen role. The
 * entry view calls sendEmail, which reads the role from the two buttons and hands the addresses to
 * FeedZorv with this object as listener; the answer returns through inviteRet to the base class,
 * which shows the result. When the role choice is disabled the buttons are not created and the
 * invitation is for a viewer.
 */
#include "EmailInviteModalViewController.h"

#include "FeedZorv.h"
#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvView.h"

EmailInviteModalViewController::EmailInviteModalViewController(const QRect &frame, const QString &nodeName,
                                                               const QString &nodeId, const QString &nodeUserId,
                                                               QObject *parent)
    : EmailModalViewController(frame, nodeName, nodeId, nodeUserId, parent)
{
}

EmailInviteModalViewController *EmailInviteModalViewController::create(const QRect &frame, const QString &nodeName,
                                                                       const QString &nodeId,
                                                                       const QString &nodeUserId,
                                                                       bool enableInviteEditer, QObject *parent)
{
    // Tested before anything is allocated, since all three values go into the invitation request.
    if (nodeName.isEmpty() || nodeId.isEmpty() || nodeUserId.isEmpty())
        return nullptr;
    auto *d = new EmailInviteModalViewController(frame, nodeName, nodeId, nodeUserId, parent);
    // buildPanel reads this flag to pick the layout, so it has to be set before the view loads.
    d->mInviteEditerEnable = enableInviteEditer;
    return d;
}

void EmailInviteModalViewController::buildPanel(QWidget *box, int w, int h)
{
    if (!mInviteEditerEnable) {
        mEamilSendView = new EmailSendView(QRect(0, 0, w, h - 10), box);
        mEamilSendView->setTitle(QStringLiteral("邀请好友成为浏览者"));
        mEamilSendView->setTip(QStringLiteral("请输入好友邮箱,用“;”分隔(他只能查看主题中的文件):"));
    } else {
        mEamilSendView = new EmailSendView(QRect(0, 0, w, h - 90), box);
        mEamilSendView->setTitle(QStringLiteral("邀请"));
        mEamilSendView->setTip(QStringLiteral("请输入好友邮箱,用“;”分隔:"));
        // The entry view gives up 90 points at the bottom for the role row and its description.
        // With h = 500 the band starts at 410, the row spans 415 to 455 and the description 462 to
        // 488.
        const int band = h - 90;
        auto *label = new ZorvLabel(QStringLiteral("邀请其成为"), box);
        label->setObjectName(QStringLiteral("inviteRoleLabel"));
        label->setFont(ZorvView::systemFont(16));
        label->setTextColor(QColor(68, 68, 68));
        // Placed to end 5 points before the first button. With w = 600 the label spans 46 to 146
        // and the buttons 151 to 300 and 302 to 451; the row needs a w of at least 508 to start
        // inside the panel.
        label->setGeometry(w / 2 - 149 - 105, band + 5, 100, 40);
        mInviteFollowerBtn = new ZorvButton(box);
        mInviteFollowerBtn->setObjectName(QStringLiteral("inviteFollowerButton"));
        mInviteEditerBtn = new ZorvButton(box);
        mInviteEditerBtn->setObjectName(QStringLiteral("inviteEditerButton"));
        const struct {
            ZorvButton *button;
            const char *name;
            int x;
        } roles[] = {{mInviteFollowerBtn, "follower", w / 2 - 149}, {mInviteEditerBtn, "editer", w / 2 + 2}};
        for (const auto &r : roles) {
            const QString base = QStringLiteral("invite_%1_").arg(QLatin1String(r.name));
            r.button->setBackgroundImage(ZorvImage::named(base + QStringLiteral("selected_normal")), ZorvButton::Normal);
            r.button->setBackgroundImage(ZorvImage::named(base + QStringLiteral("selected_hover")),
                                         ZorvButton::Highlighted);
            // The checked state gets the "unselected" picture, so checked means not chosen;
            // chooseRole and editorChosen both depend on this inversion.
            r.button->setBackgroundImage(ZorvImage::named(base + QStringLiteral("unselected")), ZorvButton::Selected);
            r.button->setCheckable(true);
            r.button->setGeometry(r.x, band + 5, 149, 40);
            // The lambda copies this pointer because the roles table is local and is gone by the
            // time of a click.
            ZorvButton *b = r.button;
            connect(b, &ZorvButton::clicked, this, [this, b] { onInviteTypeBtn(b); });
        }
        mInviteTypeDescription = new ZorvLabel(box);
        mInviteTypeDescription->setObjectName(QStringLiteral("inviteRoleDescription"));
        mInviteTypeDescription->setFont(ZorvView::systemFont(14));
        mInviteTypeDescription->setTextColor(QColor(149, 149, 149));
        mInviteTypeDescription->setAlignment(Qt::AlignCenter);
        mInviteTypeDescription->setGeometry(0, band + 52, w, 26);
        // Starts with the viewer role. It must come after the description label is created,
        // because chooseRole writes its text.
        chooseRole(false);
    }
    mEamilSendView->setObjectName(QStringLiteral("inviteSendView"));
    mEamilSendView->setMDelegate(this);
}

// A button in the selected state stands for the role not chosen.
void EmailInviteModalViewController::chooseRole(bool editor)
{
    // Both buttons are set each time, which also undoes the toggle Qt makes on a checkable button
    // before it emits clicked. Tapping the chosen role first checks its button, then this unchecks
    // it again, so the choice stays.
    mInviteEditerBtn->setChecked(!editor);
    mInviteFollowerBtn->setChecked(editor);
    mInviteTypeDescription->setText(editor ? QStringLiteral("他可以在主题中上传和删除文件")
                                           : QStringLiteral("他只能查看主题中的文件"));
}

void EmailInviteModalViewController::onInviteTypeBtn(ZorvButton *sender)
{
    chooseRole(sender == mInviteEditerBtn);
}

bool EmailInviteModalViewController::editorChosen() const
{
    // The null test covers the panel without role buttons.
    return mInviteEditerBtn && !mInviteEditerBtn->isChecked();
}

void EmailInviteModalViewController::sendEmail(const std::optional<QStringList> &addresses)
{
    const bool editor = mInviteEditerEnable && editorChosen();
    // Set before the request because its address goes along as userData, by which answered()
    // recognises the reply. That address is the same for each request of this dialog, so it marks
    // the dialog and not a single request.
    mLogLabel = editor ? QStringLiteral("邮件邀请编辑者") : QStringLiteral("邮件邀请浏览者");
    FeedZorv::instance()->inviteByEmail(addresses, editor ? kEditor : kViewer, mNodeUserId, mNodeId, mNodeName,
                                        &mLogLabel, this);
}

void EmailInviteModalViewController::inviteRet(qint32 retCode, void *userData)
{
    answered("inviteRet", retCode, userData, QStringLiteral("邮件邀请成功"), QStringLiteral("邮件邀请失败"));
}
