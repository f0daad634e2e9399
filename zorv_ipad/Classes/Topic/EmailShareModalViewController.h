#pragma once

#include "EmailModalViewController.h"
#include "FeedZorvListeners.h"
#include "ZorvTextView.h"

class ZorvLabel;

// Recommends a topic or folder to friends by e-mail with a short message (at most 250 units typed).
class EmailShareModalViewController : public EmailModalViewController,
                                      public SharedListener,
                                      public ZorvTextViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kMessageLimit = 250;

    // Null when the node id or the owner id is missing; the name may be null.
    static EmailShareModalViewController *create(const QRect &frame, const QString &nodeName, const QString &nodeId,
                                                 const QString &nodeUserId, int mailShareType,
                                                 QObject *parent = nullptr);
    ~EmailShareModalViewController() override;

    bool textViewShouldChangeTextInRange(ZorvTextView *view, ZorvTextRange range, const QString &text) override;
    void textViewDidChange(ZorvTextView *view) override;
    void sendEmail(const std::optional<QStringList> &addresses) override;
    void shareRet(qint32 retCode, void *userData) override;

    int mMailShareType = 1;
    ZorvTextView *mMessage = nullptr;
    ZorvLabel *mMessageLen = nullptr;

protected:
    void buildPanel(QWidget *box, int w, int h) override;

private:
    EmailShareModalViewController(const QRect &frame, const QString &nodeName, const QString &nodeId,
                                  const QString &nodeUserId, QObject *parent);
    void updateCounter();
};
