#pragma once

#include "CuratedTopicListScreen.h"
#include "SearchKeyWordDelegate.h"
#include "ZorvLabel.h"

#include <QPointer>

class SearchView;
class ZorvImageView;

// "搜索结果": the topics found for a keyword, 8 a page, fetched 20 at a time; a line saying that
// nothing was found, or the notice that the results are withheld.
class SearchViewController : public CuratedTopicListScreen, public SearchKeyWordDelegate
{
    Q_OBJECT
public:
    SearchViewController(const QString &keyWord, const FolderMenuList &folderMenuList, QObject *parent = nullptr);
    ~SearchViewController() override;

    void viewDidLoad() override;
    void didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem) override;
    void getBestFolderListRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode, void *userData) override;
    void refreshView() override;
    // Starts the page over with the new keyword.
    void getSearchResult(const QString &keyword) override;

    QString keyWord() const { return mKeyWord; }
    SearchView *searchTopic() const { return mSearchView; }
    ZorvImageView *searchBackGround() const { return mBackground; }
    ZorvLabel *searchWordLabel() const { return mWordLabel; }
    ZorvLabel *searchResult() const { return mResultLabel; }
    ZorvLabel *searchEnd() const { return mEndLabel; }
    const QList<std::shared_ptr<SzFolder>> &mItemList() const { return mItems; }
    bool getDataFailure() const { return mNotHaveData; }

protected:
    QString menuCode() const override { return QString(); }
    qint32 issueRequest() override;
    void reportClick(const SzFolder &) override {}

private:
    // Takes the not-found line or the notice off the screen.
    void removeLine();
    // Shows the picture and the labels in place of the grid.
    void showLine();
    ZorvLabel *lineLabel(const QString &name, const QString &text, int x, int maxWidth);

    QString mKeyWord;
    FolderMenuList mFolderMenuList;
    QList<std::shared_ptr<SzFolder>> mItems;
    SearchView *mSearchView = nullptr;
    ZorvImageView *mBackground = nullptr;
    QPointer<ZorvLabel> mWordLabel;
    QPointer<ZorvLabel> mResultLabel;
    QPointer<ZorvLabel> mEndLabel;
};
