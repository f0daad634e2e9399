#pragma once

#include "FeedZorvListeners.h"
#include "QPCommentDataDelegate.h"
#include "ZorvTableView.h"

#include <QPointer>
#include <memory>

class CommentViewController;
class QMCommentDataManager;

// The comment list: pages of comments on one file or topic with a load-more row. It is its own
// data source and fetches through a comment data manager, which hands on only comments not yet
// listed; a new subject or a reload starts a new manager, so a late answer for an earlier one is
// dropped.
class CommentView : public ZorvTableView, public ZorvTableViewDelegate, public QPCommentDataDelegate
{
    Q_OBJECT
public:
    static constexpr quint32 kDefaultRowHeight = 180;
    // Height of a list item that is not a comment with an id.
    static constexpr qint32 kOtherItemHeight = 120;

    explicit CommentView(const QRect &frame, QWidget *parent = nullptr);
    ~CommentView() override;

    // The load-more row, as wide as the controller's row size.
    void setupMoreBtn();
    void onMoreButtonClick();
    // Reloads from page 1.
    void refreshList();
    void clearComments();
    void startLoading();
    void stopLoading();

    ZorvListCell *getCellFromItem(const ZorvTableItem &item, const QString &cellIdentifier, int index) override;
    void getCurrentListAndShow(quint32 pageNo, qint32 type) override;
    qint32 getCellHeightFromItem(const ZorvTableItem &item, int index) override;
    // A comment's row leaving the screen is kept for its comment, off the list's content.
    void cellDidLeave(ZorvListView *list, ZorvListCell *cell) override;
    void onCellClicked(int index, ZorvListCell *cell) override {}
    void commentDataGetCommentListRet(qint32 retCode, bool hasNew,
                                      const std::optional<QList<std::shared_ptr<Comment>>> &commentList,
                                      void *userData, quint32 mode) override;

    QString userId() const { return mUserId; }
    void setUserId(const QString &id) { mUserId = id; }
    QString nodeId() const { return mNodeId; }
    void setNodeId(const QString &id) { mNodeId = id; }
    bool canReply() const { return mCanReply; }
    void setCanReply(bool on) { mCanReply = on; }
    CommentViewController *controller() const;
    void setController(CommentViewController *controller);

private:
    class CommentViewCell *cellFor(const std::shared_ptr<Comment> &comment);

    QString mUserId;
    QString mNodeId;
    bool mCanReply = false;
    QPointer<CommentViewController> mController;
    std::unique_ptr<QMCommentDataManager> mManager;
    // Holds the kept rows that are not on screen: hidden, so that painting the list never walks them.
    QWidget *mShelf = nullptr;
    quint32 mAskedPage = 0;
};
