#pragma once

#include "QFCommentListProxy.h"
#include "QPCommentDataDelegate.h"

#include <QList>
#include <QSet>
#include <QString>

struct Comment;

// The comments on one file, fetched by page number: keeps every comment once and hands on only the
// new ones. One fetch at a time. Main thread only.
class QMCommentDataManager : public QFCommentListProxy
{
public:
    QMCommentDataManager();
    ~QMCommentDataManager() override;

    // True when owner and node are set.
    bool openManager();
    // Stores both (a null one gives false) and gives openManager().
    bool openManagerWithUserID(const QString &userId, const QString &nodeId);
    void clearData();
    // clearData() and forgets the page that told the page count.
    void resetManager();
    // clearData(), forgets owner, node and delegate; no answer reaches anybody.
    void closeManager();
    // Page pageNo; 0 asks for the last page known (page 1 while no page count above 0 is known).
    // False when not issued, also while a fetch is out.
    bool getDataForCommentList(quint32 pageNo, qint32 mode, void *userData);

    void onGetCommentListRet(const std::shared_ptr<CommentList> &list, qint32 retCode, void *userData) override;

    // Appends a comment of a new id (true); a known id is skipped.
    bool appendNewElement(const std::shared_ptr<Comment> &comment);
    // The page's comments new to the list.
    QList<std::shared_ptr<Comment>> filterList(const std::shared_ptr<CommentList> &list);
    void callbackCommentDataGetCommentListRet(qint32 retCode, bool hasNew,
                                              const std::optional<QList<std::shared_ptr<Comment>>> &list,
                                              void *userData, quint32 mode);

    QList<std::shared_ptr<Comment>> mList() const { return mListValue; }
    void setMList(const QList<std::shared_ptr<Comment>> &list);
    std::shared_ptr<CommentList> mLastRet() const { return mLastRetValue; }
    void setMLastRet(const std::shared_ptr<CommentList> &list) { mLastRetValue = list; }
    std::shared_ptr<CommentList> mLastList() const { return mLastListValue; }
    void setMLastList(const std::shared_ptr<CommentList> &list) { mLastListValue = list; }
    QString mOwnerUserID() const { return mOwnerUserIDValue; }
    void setMOwnerUserID(const QString &userId) { mOwnerUserIDValue = userId; }
    QString mNodeID() const { return mNodeIDValue; }
    void setMNodeID(const QString &nodeId) { mNodeIDValue = nodeId; }
    QPCommentDataDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QPCommentDataDelegate *delegate) { mDelegate.reset(delegate); }

private:
    QList<std::shared_ptr<Comment>> mListValue;
    QSet<QString> mListedIds; // the ids of mListValue
    std::shared_ptr<CommentList> mLastRetValue;
    bool mShouldRecordLastRet = false;
    std::shared_ptr<CommentList> mLastListValue;
    QString mOwnerUserIDValue;
    QString mNodeIDValue;
    qint32 mMode = 0;
    ObserverRef<QPCommentDataDelegate> mDelegate;
};
