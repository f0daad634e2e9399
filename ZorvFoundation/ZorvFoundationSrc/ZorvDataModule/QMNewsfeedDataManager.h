#pragma once

#include "QFNewFeedListProxy.h"
#include "QPNewsfeedDataDelegate.h"

#include <QList>
#include <QString>

struct NewFeed;

// One owner's news feed, fetched page by page with the feed's cursor: keeps every entry once and
// hands on only the new ones. One fetch at a time. Main thread only.
class QMNewsfeedDataManager : public QFNewFeedListProxy
{
public:
    QMNewsfeedDataManager();
    ~QMNewsfeedDataManager() override;

    // True when an owner is set.
    bool openManager();
    // Stores the owner (null gives false) and gives openManager().
    bool openManagerWithUserID(const QString &userId);
    void clearData();
    // clearData() and forgets the last page.
    void resetManager();
    // clearData(), forgets the owner and the delegate; no answer reaches anybody.
    void closeManager();
    // The next page when more is set and a page came before (false when that page said nothing
    // remains), else the first; false when not issued, also while a fetch is out.
    bool getDataForNewsfeedList(quint32 more, qint32 mode, void *userData);

    void onGetFeedListRet(const std::shared_ptr<NewFeedList> &list, qint32 retCode, void *userData) override;

    // Merges the entry by id: a known one replaces the stored copy (false), a new one is appended.
    bool appendNewFeed(const std::shared_ptr<NewFeed> &feed);
    // The page's entries new to the list; kinds other than 201, 301, 401 and "_ao_" nodes are left out.
    QList<std::shared_ptr<NewFeed>> filterNewFeedList(const std::shared_ptr<NewFeedList> &list);
    void callbackNewsfeedDataGetNewsfeedListRet(qint32 retCode,
                                                const std::optional<QList<std::shared_ptr<NewFeed>>> &list,
                                                void *userData, quint32 mode);

    QList<std::shared_ptr<NewFeed>> mList() const { return mListValue; }
    void setMList(const QList<std::shared_ptr<NewFeed>> &list) { mListValue = list; }
    std::shared_ptr<NewFeedList> mLastRet() const { return mLastRetValue; }
    void setMLastRet(const std::shared_ptr<NewFeedList> &list) { mLastRetValue = list; }
    QString mOwnerUserID() const { return mOwnerUserIDValue; }
    void setMOwnerUserID(const QString &userId) { mOwnerUserIDValue = userId; }
    QPNewsfeedDataDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QPNewsfeedDataDelegate *delegate) { mDelegate.reset(delegate); }

private:
    QList<std::shared_ptr<NewFeed>> mListValue;
    std::shared_ptr<NewFeedList> mLastRetValue;
    QString mOwnerUserIDValue;
    qint32 mMode = 0;
    ObserverRef<QPNewsfeedDataDelegate> mDelegate;
};
