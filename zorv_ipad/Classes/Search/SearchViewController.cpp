/*
 * Shows the folders found for a keyword, or a line of text in place of the grid. issueRequest()
 * asks for one page of results, and getBestFolderListRet() sorts the answer into four cases:
 * withheld, failed, something found, nothing found. Found folders pile up in mItems over the
 * pages, so a new keyword or a refresh has to reset the paging and clear them first. The picture
 * and up to three labels make up the text line; removeLine() takes them away before a new line or
 * the grid is shown.
 */
#include "SearchViewController.h"

#include "FeedZorv.h"
#include "GridFactory.h"
#include "SearchView.h"
#include "SzFolder.h"
#include "SzFolderList.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvPaginationView.h"
#include "ZorvPagingView.h"
#include "ZorvView.h"

#include <QFontMetricsF>
#include <cmath>

namespace {
constexpr int kWithheldCode = 403;
constexpr int kLineY = 300;
constexpr int kLineHeight = 50;
constexpr int kKeywordMaxWidth = 300;
} // namespace

SearchViewController::SearchViewController(const QString &keyWord, const FolderMenuList &folderMenuList,
                                           QObject *parent)
    : CuratedTopicListScreen(QStringLiteral("搜索结果"), parent), mKeyWord(keyWord), mFolderMenuList(folderMenuList)
{
    setTitleMenuArray(CuratedMenus::items({QStringLiteral("主题分类"), QStringLiteral("最热主题"), QStringLiteral("上升最快")}));
}

SearchViewController::~SearchViewController()
{
    // Null when the view was never loaded; otherwise the field must not call a controller that is
    // going away.
    if (mSearchView)
        mSearchView->setDelegate(nullptr);
}

void SearchViewController::viewDidLoad()
{
    mSearchView = new SearchView(QRect(630, 6, 390, 40), mKeyWord, 0);
    mSearchView->setDelegate(this);
    CuratedTopicListScreen::viewDidLoad();
    mBackground = new ZorvImageView(ZorvImage::named(QStringLiteral("searchBackGround.png")), view());
    mBackground->setObjectName(QStringLiteral("searchBackGround"));
    mBackground->setGeometry(0, 53, 380, 380);
    mBackground->hide();
    // setParent() hides a widget, so show() has to come after it.
    mSearchView->setParent(mHeadView());
    mSearchView->show();
    mSearchView->raise();
}

void SearchViewController::didSelectMenuIndex(int index, const std::shared_ptr<MenuItem> &menuItem)
{
    CuratedTopicListScreen::didSelectMenuIndex(index, menuItem);
    if (menuItem)
        CuratedMenus::open(menuItem->mMenuName, mFolderMenuList);
}

qint32 SearchViewController::issueRequest()
{
    // Keyword and page number are read at the moment of sending, so both must be set before
    // anything triggers a request.
    return FeedZorv::instance()->getFolderListWithKeyword(mKeyWord, mCurrentPageNum, requestContext(), this);
}

void SearchViewController::removeLine()
{
    mBackground->hide();
    // Deleting the labels clears their QPointers, so a repeated call deletes null and showLine()
    // skips what is not there.
    delete mWordLabel.data();
    delete mResultLabel.data();
    delete mEndLabel.data();
}

ZorvLabel *SearchViewController::lineLabel(const QString &name, const QString &text, int x, int maxWidth)
{
    auto *label = new ZorvLabel(text, view());
    label->setObjectName(name);
    label->setFont(ZorvView::systemFont(18));
    label->setBackgroundColor(Qt::transparent);
    label->setLineBreakMode(ZorvLabel::TruncateTail);
    // Measures the text so that the next label can start right behind it. A maxWidth of 0 means no
    // limit; with 300, a text 420 wide gets 300 and its tail is cut.
    const int w = int(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text)));
    label->setGeometry(x, kLineY, maxWidth > 0 ? std::min(w, maxWidth) : w, kLineHeight);
    label->show();
    return label;
}

void SearchViewController::showLine()
{
    mBackground->show();
    // The picture goes up first and the labels after it. It covers x 0 to 379 and y 53 to 432, and
    // the line starts at x 300, y 300, so the other order would hide the beginning of the text.
    mBackground->raise();
    for (ZorvLabel *l : {mWordLabel.data(), mResultLabel.data(), mEndLabel.data()})
        if (l)
            l->raise();
    paginationView()->hide();
    pagingView()->hide();
}

void SearchViewController::getBestFolderListRet(const std::shared_ptr<SzFolderList> &list, qint32 retCode,
                                                void *userData)
{
    if (!isCurrent(userData) || !pagingView())
        return;
    setRefreshEnabled(true);
    // Tested before the general failure below, which would otherwise catch this code as well.
    if (retCode == kWithheldCode) {
        removeLine();
        mWordLabel = lineLabel(QStringLiteral("searchWordLabel"),
                               QStringLiteral("根据相关法律法规和政策,搜索结果未予以显示."), 300, 0);
        showLine();
        return;
    }
    if (retCode != 0 || !list) {
        failed();
        return;
    }
    mItems.append(list->mFolderList);
    // Looks at everything collected so far, not at this answer alone: an empty later page keeps
    // the grid, and the not-found line needs all pages so far to be empty.
    if (!mItems.isEmpty()) {
        paginationView()->show();
        pagingView()->show();
        removeLine();
        takePage(*list, retCode);
        if (isFresh) {
            backToFirstPage();
            isFresh = false;
        }
        reloadPages();
        return;
    }
    removeLine();
    mWordLabel = lineLabel(QStringLiteral("searchWordLabel"), QStringLiteral("抱歉没有找到与  \""), 300, 0);
    // right() is x + width - 1, so adding 1 joins the labels without a gap: a first label at 300
    // with width 180 ends at 479 and the keyword starts at 480. Each label needs the one before it
    // to be laid out already.
    mResultLabel = lineLabel(QStringLiteral("searchResult"), mKeyWord, mWordLabel->geometry().right() + 1,
                             kKeywordMaxWidth);
    mResultLabel->setTextColor(QColor(127, 184, 6));
    mEndLabel = lineLabel(QStringLiteral("searchEnd"), QStringLiteral("\"  相关的内容,请尝试其他关键词."),
                          mResultLabel->geometry().right() + 1, 0);
    showLine();
}

void SearchViewController::refreshView()
{
    resetPaging();
    mItems.clear();
    isFresh = true;
    // Asks at once; the old pages stay up until the answer, which sees isFresh and returns to the
    // first page.
    getNextData();
}

void SearchViewController::getSearchResult(const QString &keyword)
{
    resetPaging();
    // Stored even before the view is loaded. Keyword and items change before the reload, so the
    // pages are not built from the old results.
    mKeyWord = keyword;
    mItems.clear();
    if (!pagingView())
        return;
    pagingView()->clearCache();
    pagingView()->reloadData();
}
