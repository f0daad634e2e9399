#pragma once

#include "ZorvListCell.h"

#include <QPointer>
#include <QSize>
#include <memory>

struct Comment;
class CommentViewController;
class UserPortraitView;
class ZorvButton;
class ZorvImageView;
class ZorvLabel;

// One comment: the writer's portrait, nickname, age and text, and a reply button when replying is
// allowed. Its height follows the text's weighted length.
class CommentViewCell : public ZorvListCell
{
    Q_OBJECT
public:
    static constexpr int kBaseHeight = 100;
    static constexpr int kTextBaseHeight = 60;
    static constexpr int kMaxTextLines = 28;

    CommentViewCell(const std::shared_ptr<Comment> &comment, bool canReply, const QSize &cellSize,
                    QWidget *parent = nullptr);
    CommentViewCell(const std::shared_ptr<Comment> &comment, const QSize &cellSize, QWidget *parent = nullptr);
    ~CommentViewCell() override;

    void makeExtraView();
    // The reply button: the write dialog answering this comment's writer.
    void replytoUserId();
    void setSelected(bool selected, bool animated) override;
    // Shows the portrait file, once it has downloaded.
    void updatePortrait(const QString &userId);
    void analyseComment(const std::shared_ptr<Comment> &comment);
    void analyseCommentAndShow();
    void adjustCellHeight();
    void showComment();

    // The text shown: the content, after "回复<nickname>:" when it answers someone.
    static QString shownText(const Comment &comment);
    // 100 high, plus 1.25 points for every weighted character past the first 64.
    static int heightForText(const QString &text);

    std::shared_ptr<Comment> comment() const { return mComment; }
    ZorvLabel *nicknameLabel() const { return mNicknameLabel; }
    ZorvLabel *timeLabel() const { return mTimeLabel; }
    ZorvLabel *commentTextLabel() const { return mCommentTextLabel; }
    UserPortraitView *portraitView() const { return mPortraitView; }
    ZorvButton *replyButton() const { return mReplyButton; }
    QString nodeId() const { return mNodeId; }
    void setNodeId(const QString &id) { mNodeId = id; }
    QString userId() const { return mUserId; }
    void setUserId(const QString &id) { mUserId = id; }
    bool canReply() const { return mCanReply; }
    void setCanReply(bool on) { mCanReply = on; }
    CommentViewController *controller() const;
    void setController(CommentViewController *controller);

private:
    std::shared_ptr<Comment> mComment;
    ZorvLabel *mNicknameLabel = nullptr;
    ZorvLabel *mTimeLabel = nullptr;
    ZorvLabel *mCommentTextLabel = nullptr;
    UserPortraitView *mPortraitView = nullptr;
    QString mNodeId;
    QString mUserId;
    bool mCanReply = false;
    QPointer<CommentViewController> mController;
    ZorvImageView *mSeparatorImageView = nullptr;
    ZorvButton *mReplyButton = nullptr;
};
