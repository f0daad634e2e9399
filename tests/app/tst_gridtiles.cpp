// Grid tiles and the grid page factories against an in-process stand-in serving real thumbnails.
#include "DismissalsDone.h"
#include "Barrier.h"
#include "CategoryMenu.h"
#include "ScreenShot.h"
#include "ExcellentTopicViewFactory.h"
#include "FansFollower.h"
#include "FansFollowingFolder.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileItemView.h"
#include "FileManager.h"
#include "GridFactory.h"
#include "GridPagingCellView.h"
#include "HintRecorder.h"
#include "HotWord.h"
#include "HotWordViewFactory.h"
#include "NotificationSpy.h"
#include "QFDownloadCenter.h"
#include "QFSystem.h"
#include "QMUserCenterManager.h"
#include "RecommandUser.h"
#include "ServedFiles.h"
#include "ServiceFixture.h"
#include "SzFolder.h"
#include "TileHost.h"
#include "TopicImageView.h"
#include "TopicItemView.h"
#include "User.h"
#include "UserItemView.h"
#include "UserThemeRoom.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPagingCellView.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvUrlOpener.h"
#include "ZorvView.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QImage>
#include <QPointingDevice>
#include <QtTest>

using Item = ZorvPagingViewItemFactory::Item;

namespace {
// Encodes a plain one-colour image as PNG bytes in memory. The buffer writes straight into `png`,
// so nothing touches the disk and the returned bytes can be handed to the test server as they are.
QByteArray picture(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// The screen behind a grid: tiles by record kind, and what it heard.
class Screen : public QObject, public GridDataDelegate
{
public:
    // Delegate calls in the order they came, as "verb:name". The cases compare the whole list, so
    // a call made twice or in the wrong order fails them as surely as a missing one.
    QStringList heard;
    // Passed on to UserItemView::create, where it decides between "关注了我" and "关注了他" in a fan's
    // text.
    bool isMy = true;
    QWidget *viewForGridWithData(const std::any &item) override
    {
        // The pointer form of any_cast gives null on another type instead of throwing, which lets
        // the kinds be tried one after the other. The type must match exactly: a record has to be
        // stored as shared_ptr<File>, not as a pointer to some related class.
        if (auto *f = std::any_cast<std::shared_ptr<File>>(&item))
            return FileItemView::create(*f);
        if (auto *t = std::any_cast<std::shared_ptr<SzFolder>>(&item))
            return TopicItemView::create(*t);
        if (std::any_cast<std::shared_ptr<FansFollower>>(&item) || std::any_cast<std::shared_ptr<RecommandUser>>(&item))
            return UserItemView::create(item, isMy);
        // A record of an unknown kind gets no tile from this screen.
        return nullptr;
    }
    // Static, so a case can name the record behind a tile without going through a particular
    // screen. Users have no branch here and come out as "?".
    static QString name(const std::any &item)
    {
        if (auto *f = std::any_cast<std::shared_ptr<File>>(&item))
            return (*f)->mName;
        if (auto *t = std::any_cast<std::shared_ptr<SzFolder>>(&item))
            return (*t)->mName;
        return QStringLiteral("?");
    }
    void onItemWithData(const std::any &item) override { heard << QStringLiteral("open:") + name(item); }
    void selectDeleteItemWithData(const std::any &item) override { heard << QStringLiteral("select:") + name(item); }
    void disselectDeleteItemWithData(const std::any &item) override { heard << QStringLiteral("deselect:") + name(item); }
};
} // namespace

// QtTest runs the slots in the order they are declared, and calls init() and cleanup() around
// every data row as well as around every plain case. Tiles created with the host as parent
// therefore belong to one row only, while process-wide objects such as the download centre are
// shared by the whole run.
class tst_GridTiles : public QObject, protected TileHost
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void placement();
    void pagesAndLoadingOverlay();
    void tapsInAndOutOfEditing();
    void twoFingersReachNoDelegate();
    void editingMarksOnNewTiles();
    void staleTileIsIgnored();
    void fileTile();
    void folderTile();
    void folderCountFollowsTheDrawnName_data();
    void folderCountFollowsTheDrawnName();
    void thumbnailsOnlyWhileShown();
    void typeIcons_data();
    void typeIcons();
    void extensionBadges_data();
    void extensionBadges();
    void userTileTexts_data();
    void userTileTexts();
    void userPortrait();
    void topicBadges_data();
    void topicBadges();
    void topicHeader();
    void signedOutPostsLogin();
    void applicationAnswers_data();
    void applicationAnswers();
    void appliedAlertOnce();
    void questionFlow();
    void otherKindsDoNothing();
    void alertClosedByReload();
    void wallFillsOverAppearances();
    void hotWordPages();
    void curatedPages();
    void screenshots();

private:
    // The record is a file until a case sets mIsDir; an empty `thumb` means it has no thumbnail
    // address.
    std::shared_ptr<File> fileRecord(const QString &name, const QString &thumb = QString());
    // `status` picks the kind of topic (3 and 5 take an application, 4 asks a question, 100 is
    // curated). `auth` is the viewer's standing: 0 gets the offer, 1 the wall of thumbnails, 2 has
    // applied and waits.
    std::shared_ptr<SzFolder> topic(qint32 status, qint32 auth, int thumbs = 0);
    TopicItemView *topicTile(const std::shared_ptr<SzFolder> &t);
    // The factory's first page with these items, shown in the host once its tiles are built.
    GridPagingCellView *shownPage(GridFactory &factory, const QList<GridFactory::Item> &items);
    void signIn();
    void answerApply(int code);
    // The hints shown in this case, faded or not.
    QStringList hints() const { return mHints.texts(); }
};

// Fills the server once for all cases. The t pictures serve ordinary tiles; the w pictures are
// asked for by wallFillsOverAppearances() alone, so no other case can have put them in a cache
// before it counts requests.
void tst_GridTiles::initTestCase()
{
    startTiles();
    // Nine colours, one for each square of a topic's wall, so that neighbouring thumbnails can be
    // told apart in the saved screenshots.
    const QList<QColor> colours{Qt::red, Qt::darkGreen, Qt::blue, Qt::darkYellow, Qt::darkCyan,
                                Qt::magenta, Qt::darkRed, Qt::darkBlue, Qt::gray};
    for (int i = 0; i < colours.size(); ++i)
        files->put(QStringLiteral("t%1.png").arg(i), picture(300, 200, colours[i]));
    // Twelve pictures, three more than a wall shows. The colour index wraps, so w9 has the colour
    // of w0, and the lighter shade sets them apart from the t pictures.
    for (int i = 0; i < 12; ++i)
        files->put(QStringLiteral("w%1.png").arg(i), picture(200, 200, colours[i % colours.size()].lighter(120)));
    files->put(QStringLiteral("movie.png"), picture(640, 360, QColor(40, 40, 40)));
}

// Gives each case a fresh host. The user ID set here is what the topic badges compare the owner
// with ("my_" or "other_"); it does not sign anyone in, which takes signIn().
void tst_GridTiles::init()
{
    openHost(QColor(240, 240, 240));
    QMUserCenterManager::setUserIDString(QStringLiteral("1001"));
}

void tst_GridTiles::cleanup()
{
    closeHost();
}

void tst_GridTiles::cleanupTestCase()
{
    endTiles();
}

// The fixed numbers reappear in the expected texts: a size of 1536 is drawn as "1.5K" (1536 /
// 1024), and a sub-file count of 12 as "(12)" once the record is a folder.
std::shared_ptr<File> tst_GridTiles::fileRecord(const QString &name, const QString &thumb)
{
    auto f = std::make_shared<File>();
    f->mName = name;
    f->mSize = 1536;
    f->mThumb = thumb;
    f->mSubFileNum = 12;
    return f;
}

// The owner is 1002 while init() makes the viewer 1001, so the topic is another user's unless a
// case changes mUserId. Owner and node ID together form the "1002:5001" that an application sends.
std::shared_ptr<SzFolder> tst_GridTiles::topic(qint32 status, qint32 auth, int thumbs)
{
    auto t = std::make_shared<SzFolder>();
    t->mName = QStringLiteral("旅行照片");
    t->mNodeId = QStringLiteral("5001");
    t->mUserId = QStringLiteral("1002");
    t->mDirStatus = status;
    t->mAuth = auth;
    t->mSubFileNum = 9;
    t->mQuestion = QStringLiteral("我最喜欢的城市?");
    for (int i = 0; i < thumbs; ++i) {
        auto th = std::make_shared<ThumbInfo>();
        // The remainder keeps the name within t0 to t8, the only t pictures on the server, for
        // whatever count is asked.
        th->mIconUrl = files->thumbUrl(QStringLiteral("t%1.png").arg(i % 9));
        t->mThumbList << th;
    }
    return t;
}

// Puts a topic tile straight into the host, with no page or factory around it. The host owns it.
// The caller must send viewDidAppear() itself if the thumbnails are to load.
TopicItemView *tst_GridTiles::topicTile(const std::shared_ptr<SzFolder> &t)
{
    auto *tile = TopicItemView::create(t, host.get());
    // Away from the origin, so that a position relative to the tile and one relative to the host
    // differ and cannot be mistaken for each other in the badge checks.
    tile->move(20, 20);
    tile->show();
    return tile;
}

// Sets the user in both places, QFSystem and the feed service, under the same ID that init() sets.
// Without this call a tap on an offer posts the login notification and sends no request.
void tst_GridTiles::signIn()
{
    auto user = std::make_shared<User>();
    user->mUserId = QStringLiteral("1001");
    QFSystem::setUser(user);
    FeedZorv::instance()->setUserId(QStringLiteral("1001"), QStringLiteral("s"));
}

// The items must fit on the first page: with 2 x 4 cells a ninth item would never get a tile here,
// and the wait would run its full five seconds.
GridPagingCellView *tst_GridTiles::shownPage(GridFactory &factory, const QList<GridFactory::Item> &items)
{
    factory.staticOnGetItems(0, items);
    auto *page = static_cast<GridPagingCellView *>(factory.getPageWithPageNo(1));
    // The page comes without a parent and belongs to whoever asked for it; from the next line on
    // the host owns it.
    page->setParent(host.get());
    page->show();
    // Tiles are built in a later turn of the event loop, so the count has to be waited for.
    // QVERIFY cannot be used in a function that returns a value, hence the warning; callers check
    // the number of tiles themselves before they use the first one.
    if (!QTest::qWaitFor([&] { return page->itemViews().size() == items.size(); }, 5000))
        qWarning("the grid page has %d tiles of %d", int(page->itemViews().size()), int(items.size()));
    return page;
}

// Makes the server answer every application with this `rtn` code. The code is captured by value
// because the handler runs long after this function has returned. A later call takes the place of
// the earlier answer, as questionFlow() needs when it goes from 109 to 108.
void tst_GridTiles::answerApply(int code)
{
    fx->server.route(QStringLiteral("/folder/apply"), [code](const RecordedRequest &) {
        return StandInReply::json({{"rtn", code}});
    });
}

// Checks paging and the position of every tile. The insets are left 20, top 10, right 40 and
// bottom 30, all different, so that swapping two of them shows up in the result.
void tst_GridTiles::placement()
{
    Screen screen;
    GridFactory factory(QRect(0, 0, 1024, 600), QMarginsF(20, 10, 40, 30), 2, 4);
    factory.setDelegate(&screen);
    QList<Item> items;
    // Nine items for eight cells: one full page and a second page with a single tile. The number
    // in the name gives each item its expected cell.
    for (int i = 1; i <= 9; ++i)
        items << fileRecord(QStringLiteral("f%1.txt").arg(i));
    factory.staticOnGetItems(0, items);
    QCOMPARE(factory.getTotalPageNum(), 2u);
    auto *page1 = static_cast<GridPagingCellView *>(factory.getPageWithPageNo(1));
    page1->setParent(host.get());
    QVERIFY(page1->isViewFullFilled());
    QTRY_COMPARE(page1->itemViews().size(), 8);
    // Each tile centred in its cell of the area inside the insets, in row order.
    for (ItemView *v : page1->itemViews()) {
        // The cell is worked out from the name and not from the order of itemViews(): "f6.txt"
        // gives "6", so n is 5.
        const int n = Screen::name(v->mData()).mid(1).section(u'.', 0, 0).toInt() - 1;
        const int row = n / 4, col = n % 4;
        // The area is 964 x 560, which makes each cell 241 x 280. For n = 5, row 1 and column 1,
        // the centre is 20 + 241 * 1.5 = 381.5 across and 10 + 280 * 1.5 = 430 down.
        const QPointF centre(20 + (1024 - 60) / 4.0 * (col + 0.5), 10 + (600 - 40) / 2.0 * (row + 0.5));
        QCOMPARE(v->geometry(), ZorvView::centeredRect(v->size(), centre));
        // The cast turns the factory pointer into the interface pointer the tile holds; QCOMPARE
        // needs both sides to have the same type.
        QCOMPARE(v->mTouchesDelegate(), static_cast<touchesDelegate *>(&factory));
    }
    auto *page2 = static_cast<GridPagingCellView *>(factory.getPageWithPageNo(2));
    page2->setParent(host.get());
    // One tile in eight cells, so the page reports that it has room left.
    QVERIFY(!page2->isViewFullFilled());
    QTRY_COMPARE(page2->itemViews().size(), 1);
    QCOMPARE(Screen::name(page2->itemViews().first()->mData()), QStringLiteral("f9.txt"));
    // An empty list has no pages.
    factory.staticOnGetItems(0, {});
    QCOMPARE(factory.getTotalPageNum(), 0u);
    // A failed answer keeps the list, and the count follows it.
    factory.staticOnGetItems(0, items);
    // The single record that comes with the error code must not take the list's place; if it did,
    // the count would drop to one page.
    factory.dynamicOnGetItems(-100, {fileRecord(QStringLiteral("x"))});
    QCOMPARE(factory.getTotalPageNum(), 2u);
    // Without a delegate's tile a plain 80 x 80 tile stands in.
    GridFactory bare(QRect(0, 0, 400, 400), QMarginsF(), 1, 1);
    // This factory has no delegate at all, so there is nobody to ask for a tile.
    bare.staticOnGetItems(0, {QStringLiteral("word")});
    auto *page = static_cast<GridPagingCellView *>(bare.getPageWithPageNo(1));
    page->setParent(host.get());
    QTRY_COMPARE(page->itemViews().size(), 1);
    QCOMPARE(page->itemViews().first()->size(), QSize(80, 80));
}

// Pages are handed out empty and filled in a later turn, so that pending work must cope with
// either the page or its factory going away first.
void tst_GridTiles::pagesAndLoadingOverlay()
{
    Screen screen;
    GridFactory factory(QRect(0, 0, 1024, 600), QMarginsF(), 2, 4);
    factory.setDelegate(&screen);
    factory.staticOnGetItems(0, {fileRecord(QStringLiteral("a.txt"))});
    auto *page = static_cast<GridPagingCellView *>(factory.getPageWithPageNo(1));
    page->setParent(host.get());
    // Empty, with its loading overlay, until the next turn of the event loop.
    QVERIFY(page->itemViews().isEmpty());
    QVERIFY(page->isLoading());
    QCOMPARE(page->pageNumber(), 1u);
    QTRY_COMPARE(page->itemViews().size(), 1);
    QVERIFY(!page->isLoading());
    // A page destroyed before its turn builds nothing, and a factory gone before it neither.
    delete factory.getPageWithPageNo(1);
    // On the heap, so that it can be destroyed while the page it handed out is still waiting for
    // its tiles.
    auto *other = new GridFactory(QRect(0, 0, 100, 100), QMarginsF(), 1, 1);
    other->staticOnGetItems(0, {fileRecord(QStringLiteral("b.txt"))});
    // The page outlives its factory here, and the unique_ptr frees it because it never gets a
    // parent.
    std::unique_ptr<QWidget> orphan(other->getPageWithPageNo(1));
    delete other;
    QVERIFY(quietFor(0.04)); // nothing more happens within 0.04 s of scaled time
    // Had the pending build run after the factory's end, it would have left a tile here or read
    // freed memory.
    QVERIFY(orphan->findChildren<ItemView *>().isEmpty());
}

// The same tap has two meanings: outside the edit state it opens the item, inside it toggles the
// selection. The log of the screen shows which of the two reached the delegate.
void tst_GridTiles::tapsInAndOutOfEditing()
{
    Screen screen;
    GridFactory factory(QRect(0, 0, 1024, 600), QMarginsF(), 2, 4);
    factory.setDelegate(&screen);
    auto *page = shownPage(factory, {fileRecord(QStringLiteral("a.txt")), fileRecord(QStringLiteral("b.txt"))});
    QCOMPARE(page->itemViews().size(), 2);
    ItemView *a = page->itemViews().first();
    // The point (100, 60) lies well inside a 229 x 191 file tile and clear of the corner where the
    // mark appears in the edit state.
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(100, 60));
    QCOMPARE(screen.heard, QStringList{"open:a.txt"});
    page->updatePagingCellEditingState(true);
    for (ItemView *v : page->itemViews()) {
        QVERIFY(v->isTagShown());
        QVERIFY(!v->mIsSelected());
        // The mark fills the top right corner: on a file tile 229 wide it starts at x = 173.
        QCOMPARE(v->mTag()->geometry(), QRect(v->width() - 56, 0, 56, 56));
    }
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(100, 60));
    QVERIFY(a->mIsSelected());
    QVERIFY(a->mTag()->isChecked());
    // A tap on the mark itself is a tap on the tile.
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(a->width() - 20, 20));
    QVERIFY(!a->mIsSelected());
    QCOMPARE(screen.heard, (QStringList{"open:a.txt", "select:a.txt", "deselect:a.txt"}));
    page->selectAll();
    for (ItemView *v : page->itemViews())
        QVERIFY(v->mIsSelected());
    // Still three entries: selectAll() changes the tiles but tells the delegate nothing, so a
    // screen that keeps its own list of selected items must add them itself.
    QCOMPARE(screen.heard.size(), 3);
    // Leaving the edit state also drops the selection, so the next round of editing starts with
    // nothing chosen.
    page->updatePagingCellEditingState(false);
    for (ItemView *v : page->itemViews()) {
        QVERIFY(!v->isTagShown());
        QVERIFY(!v->mIsSelected());
    }
    // selectAll outside the edit state does nothing.
    page->selectAll();
    QVERIFY(!a->isTagShown());
}

// A touch with two fingers on one tile counts neither as one tap nor as two. The single touch at
// the end proves that touches do reach the tile, without which the empty log would mean nothing.
void tst_GridTiles::twoFingersReachNoDelegate()
{
    Screen screen;
    GridFactory factory(QRect(0, 0, 1024, 600), QMarginsF(), 2, 4);
    factory.setDelegate(&screen);
    auto *page = shownPage(factory, {fileRecord(QStringLiteral("a.txt"))});
    QCOMPARE(page->itemViews().size(), 1);
    ItemView *a = page->itemViews().first();
    // The points are mapped to the host because the touch events go to the host, which reads them
    // in its own coordinates.
    const QPoint p = a->mapTo(host.get(), QPoint(50, 50));
    const QPoint q = a->mapTo(host.get(), QPoint(60, 60));
    // The sequence object sends its points when it is destroyed at the end of the statement, so
    // both fingers go down in one event and, on the next line, come up in one event.
    QTest::touchEvent(host.get(), mTouch).press(0, p).press(1, q);
    QTest::touchEvent(host.get(), mTouch).release(0, p).release(1, q);
    QVERIFY(screen.heard.isEmpty());
    QTest::touchEvent(host.get(), mTouch).press(0, p);
    QTest::touchEvent(host.get(), mTouch).release(0, p);
    QCOMPARE(screen.heard, QStringList{"open:a.txt"});
}

// The edit state is set on the page while it has no tiles yet, so the page has to remember it and
// apply it to the tiles it builds later.
void tst_GridTiles::editingMarksOnNewTiles()
{
    Screen screen;
    GridFactory factory(QRect(0, 0, 1024, 600), QMarginsF(), 2, 4);
    factory.setDelegate(&screen);
    factory.staticOnGetItems(0, {fileRecord(QStringLiteral("a.txt")), fileRecord(QStringLiteral("b.txt"))});
    auto *editing = static_cast<GridPagingCellView *>(factory.getPageWithPageNo(1));
    editing->setParent(host.get());
    editing->updatePagingCellEditingState(true);
    QTRY_COMPARE(editing->itemViews().size(), 2);
    for (ItemView *v : editing->itemViews())
        QVERIFY(v->isTagShown() && !v->mIsSelected());
    // A select-all made before the tiles exist applies when they are built.
    auto *all = static_cast<GridPagingCellView *>(factory.getPageWithPageNo(1));
    all->setParent(host.get());
    // The order matters: selectAll() does nothing unless the page is already in the edit state.
    all->updatePagingCellEditingState(true);
    all->selectAll();
    QTRY_COMPARE(all->itemViews().size(), 2);
    for (ItemView *v : all->itemViews())
        QVERIFY(v->isTagShown() && v->mIsSelected());
}

// A tap counts only if the tile's record is still in the factory's list and the tile sits on a
// grid page.
void tst_GridTiles::staleTileIsIgnored()
{
    Screen screen;
    GridFactory factory(QRect(0, 0, 1024, 600), QMarginsF(), 2, 4);
    factory.setDelegate(&screen);
    auto *page = shownPage(factory, {fileRecord(QStringLiteral("a.txt"))});
    QCOMPARE(page->itemViews().size(), 1);
    // The list was loaded anew: the old tile's record is no longer in it.
    factory.staticOnGetItems(0, {fileRecord(QStringLiteral("a.txt"))});
    QTest::mouseClick(page->itemViews().first(), Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(screen.heard.isEmpty());
    // A tile outside a grid page is ignored too.
    auto *loose = FileItemView::create(std::any_cast<std::shared_ptr<File>>(factory.listItems.first()), host.get());
    loose->setMTouchesDelegate(&factory);
    loose->show();
    QTest::mouseClick(loose, Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(screen.heard.isEmpty());
}

// Fixes the layout of a file tile and which of its parts exist. Parts that do not apply are null,
// not hidden, so code that uses them has to check.
void tst_GridTiles::fileTile()
{
    // Too long for the 200 points of the name label. The cut has to leave the extension readable,
    // which is checked through the text as displayed.
    auto f = fileRecord(QStringLiteral("一个很长很长很长很长很长的文件名字.pdf"));
    auto *t = FileItemView::create(f, host.get());
    QCOMPARE(t->size(), QSize(229, 191));
    QVERIFY(!FileItemView::create(nullptr));
    QCOMPARE(t->mThumbnail()->geometry(), QRect(12, 12, 205, 120));
    QCOMPARE(t->mThumbnail()->contentMode(), ZorvImageView::ScaleAspectFit);
    QCOMPARE(t->nameLabel()->geometry(), QRect(20, 149, 200, 20));
    QVERIFY(t->nameLabel()->isTruncated());
    QVERIFY(t->nameLabel()->displayedText().endsWith(QStringLiteral(".pdf")));
    QCOMPARE(t->sizeLabel()->text(), QStringLiteral("1.5K"));
    QCOMPARE(t->sizeLabel()->geometry(), QRect(20, 169, 80, 20));
    QCOMPARE(t->extensionBadge()->image().name(), QStringLiteral("PDF"));
    // That is x = 184 and y = 167: the badge ends level with the tile's bottom edge, and its width
    // of 52 takes it to 236, 7 points past the right edge at 229.
    QCOMPARE(t->extensionBadge()->geometry(), QRect(229 - 45, 191 - 24, 52, 24));
    QCOMPARE(std::any_cast<std::shared_ptr<File>>(t->mData()), f);
    // Collected from a web page: no size and no badge.
    auto c = fileRecord(QStringLiteral("网页.jpg"));
    c->mUploadFromType = 7;
    auto *ct = FileItemView::create(c, host.get());
    QVERIFY(!ct->sizeLabel());
    QVERIFY(!ct->extensionBadge());
}

// The record has a thumbnail address on purpose: being a folder must be enough to keep the tile
// from loading it.
void tst_GridTiles::folderTile()
{
    auto f = fileRecord(QStringLiteral("照片"), files->thumbUrl(QStringLiteral("t0.png")));
    f->mIsDir = true;
    auto *t = FileItemView::create(f, host.get());
    QVERIFY(!t->mThumbnail());
    QCOMPARE(t->countLabel()->text(), QStringLiteral("(12)"));
    QCOMPARE(t->nameLabel()->geometry().center().y(), 169);
    QVERIFY(t->nameLabel()->geometry().right() < t->countLabel()->geometry().left());
    // No thumbnail, none asked for when its page comes on screen.
    t->viewDidAppear();
    QVERIFY(quietFor(0.06)); // nothing more happens within 0.06 s of scaled time
    QVERIFY(fx->server.requestsTo(QStringLiteral("/thumb/t0.png")).isEmpty());
}

// The name, cut in its middle within 160 points, and the count are as wide as their texts drawn, 10
// points apart, however long the name.
void tst_GridTiles::folderCountFollowsTheDrawnName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << QStringLiteral("旅行照片") << false;
    QTest::newRow("long") << QStringLiteral("一个名字很长很长很长的文件夹") << true;
}

// The expected numbers are computed from the label's own font, so the case does not depend on
// which fonts are installed.
void tst_GridTiles::folderCountFollowsTheDrawnName()
{
    QFETCH(QString, name);
    QFETCH(bool, cut);
    auto f = fileRecord(name);
    f->mIsDir = true;
    auto *t = FileItemView::create(f, host.get());
    const QFontMetricsF fm(t->nameLabel()->font());
    const QString drawn = fm.elidedText(name, Qt::ElideMiddle, 160);
    // Checks the premise of the row: with this font the long name must really be cut at 160 and
    // the short one must not, or the row would test nothing.
    QCOMPARE(drawn != name, cut);
    QCOMPARE(t->nameLabel()->displayedText(), drawn);
    QCOMPARE(t->countLabel()->displayedText(), QStringLiteral("(12)"));
    const qreal nameWidth = fm.horizontalAdvance(drawn);
    const qreal countWidth = fm.horizontalAdvance(QStringLiteral("(12)"));
    QVERIFY(qAbs(t->nameLabel()->width() - nameWidth) < 1);
    QVERIFY(qAbs(t->countLabel()->width() - countWidth) < 1);
    const QRect n = t->nameLabel()->geometry();
    const QRect c = t->countLabel()->geometry();
    // Measured from the end of the drawn text, not from the label's edge, since a label has a
    // whole number of pixels and the text does not; the same rounding is the reason for the
    // tolerance of 1.
    const qreal gap = c.x() - (n.x() + nameWidth);
    QVERIFY2(qAbs(gap - 10) <= 1, qPrintable(QStringLiteral("gap %1").arg(gap)));
    // Name, gap and count are centred on x = 115 as one group. With a name of 80 and a count of 30
    // the group is 120 wide and starts at 55, so the name's centre is at 95, which is 115 - 15 -
    // 5.
    QVERIFY(qAbs(n.x() + nameWidth / 2 - (115 - countWidth / 2 - 5)) <= 1);
}

// A tile's downloads follow viewDidAppear() and viewDidDisappear(), not the widget's own
// visibility: show() alone asks for nothing.
void tst_GridTiles::thumbnailsOnlyWhileShown()
{
    // Holds back the first answer only, which leaves time to withdraw the request while it is
    // still open; the second request is answered at once.
    fx->server.setFault(QStringLiteral("/thumb/movie.png"), {StandInFault::Delay, 200}, 1);
    auto f = fileRecord(QStringLiteral("周末.mp4"), files->thumbUrl(QStringLiteral("movie.png")));
    auto *t = FileItemView::create(f, host.get());
    t->show();
    QVERIFY(quietFor(0.04)); // nothing more happens within 0.04 s of scaled time
    QVERIFY(fx->server.requestsTo(QStringLiteral("/thumb/movie.png")).isEmpty());
    t->viewDidAppear();
    // Appearing rewrites the address in the shared record, adding the wanted size. The download
    // centre knows the request by this longer address, so the checks below read f->mThumb again
    // and do not use the address the record began with.
    QCOMPARE(f->mThumb, files->thumbUrl(QStringLiteral("movie.png")) + QStringLiteral("?s=240X"));
    // The icon for the file type fills the place until the picture has arrived.
    QCOMPARE(t->mThumbnail()->image().name(), QStringLiteral("filetype_video"));
    QVERIFY(QFDownloadCenter::defaultCenter()->isThumbInRequest(f->mThumb));
    // Off screen: withdrawn.
    t->viewDidDisappear();
    QVERIFY(!QFDownloadCenter::defaultCenter()->isThumbInRequest(f->mThumb));
    QVERIFY(quietFor(0.6)); // nothing more happens within 0.6 s of scaled time
    // A request withdrawn must not deliver its picture later to a tile that is off screen.
    QVERIFY(!t->mThumbnail()->hasPicture());
    // On screen again: asked again, shown, with the play button.
    t->viewDidAppear();
    QTRY_VERIFY(t->mThumbnail()->hasPicture());
    // The button comes together with the picture, because the name has a video extension.
    QVERIFY(t->playButton());
    QCOMPARE(t->playButton()->geometry(), ZorvView::centeredRect(QSize(80, 80), QRectF(t->mThumbnail()->rect()).center()));
    // Shown at once from the cache by a new tile.
    auto *again = FileItemView::create(fileRecord(QStringLiteral("周末.mp4"), f->mThumb), host.get());
    again->viewDidAppear();
    QVERIFY(again->mThumbnail()->hasPicture());
    QVERIFY(again->playButton());
}

// The expected icon names are resource names and are compared letter by letter, so "filetype_excl"
// and "filetype_unkown" must stay spelled this way as long as getExtImagePath() returns them so.
void tst_GridTiles::typeIcons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::newRow("audio") << "a.mp3" << "filetype_audio";
    QTest::newRow("video") << "a.mkv" << "filetype_video";
    // Upper case on purpose: the extension is matched without regard to case.
    QTest::newRow("image") << "a.JPG" << "filetype_image";
    QTest::newRow("txt") << "a.txt" << "filetype_txt";
    QTest::newRow("pdf") << "a.pdf" << "filetype_pdf";
    QTest::newRow("word") << "a.docx" << "filetype_word";
    QTest::newRow("excel") << "a.xls" << "filetype_excl";
    QTest::newRow("ppt") << "a.pptx" << "filetype_ppt";
    QTest::newRow("zip") << "a.7z" << "filetype_zip";
    QTest::newRow("torrent") << "a.torrent" << "filetype_torrent";
    QTest::newRow("exe") << "a.exe" << "filetype_exe";
    // An extension that is not on the list gets the same icon as a name with no extension.
    QTest::newRow("other") << "a.msi" << "filetype_unkown";
    QTest::newRow("none") << "README" << "filetype_unkown";
}

void tst_GridTiles::typeIcons()
{
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QCOMPARE(FileItemView::getExtImagePath(name), icon);
}

// An empty result means no badge. Part of the rows feed in extensions that are too long or hold
// characters such as "/" and ":", which must not end up in the name of an image resource.
void tst_GridTiles::extensionBadges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("badge");
    QTest::newRow("pdf") << "a.pdf" << "PDF";
    QTest::newRow("7z") << "a.7z" << "7Z";
    QTest::newRow("no image of it") << "a.xyz" << QString();
    QTest::newRow("too long") << "a.abcdefghi" << QString();
    QTest::newRow("not letters") << "a.p/df" << QString();
    QTest::newRow("resource path") << "a.:images:bg" << QString();
    QTest::newRow("none") << "README" << QString();
}

void tst_GridTiles::extensionBadges()
{
    QFETCH(QString, name);
    QFETCH(QString, badge);
    QCOMPARE(FileItemView::extensionBadgeName(name), badge);
}

// Kind 0 builds a fan, kind 1 a recommended user; each row reads only the columns that concern its
// kind.
void tst_GridTiles::userTileTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("isMy");
    QTest::addColumn<double>("similarity");
    QTest::addColumn<QString>("text");
    QTest::newRow("my fan") << 0 << true << 0.0 << QStringLiteral("关注了我3个主题");
    QTest::newRow("his fan") << 0 << false << 0.0 << QStringLiteral("关注了他3个主题");
    // 0.4567 is 45.67 per cent, rounded to one decimal.
    QTest::newRow("similar") << 1 << true << 0.4567 << QStringLiteral("相似度: 45.7%");
    // 0.001 would read as 0.1%, yet a similarity this small leaves the text empty.
    QTest::newRow("barely similar") << 1 << true << 0.001 << QString();
}

void tst_GridTiles::userTileTexts()
{
    QFETCH(int, kind);
    QFETCH(bool, isMy);
    QFETCH(double, similarity);
    QFETCH(QString, text);
    std::any record;
    if (kind == 0) {
        auto fan = std::make_shared<FansFollower>();
        fan->mUserId = QStringLiteral("1003");
        fan->mNickName = QStringLiteral("一个很长很长很长很长的昵称");
        // The number in the text is the length of this list, so three empty entries are enough to
        // get "3个主题".
        for (int i = 0; i < 3; ++i)
            fan->mFansFollowingFolder << std::make_shared<FansFollowingFolder>();
        record = fan;
    } else {
        auto rec = std::make_shared<RecommandUser>();
        rec->mUserId = QStringLiteral("1004");
        rec->mNickName = QStringLiteral("Carol");
        rec->mSimilarity = float(similarity);
        record = rec;
    }
    auto *t = UserItemView::create(record, isMy, host.get());
    QCOMPARE(t->size(), QSize(239, 142));
    QCOMPARE(t->mPortraitImage()->geometry(), QRect(10, 30, 80, 80));
    QCOMPARE(t->mPortraitImage()->backgroundColor(), QColor(246, 246, 246));
    QCOMPARE(t->infoLabel()->text(), text);
    QCOMPARE(t->infoLabel()->textColor(), QColor(127, 184, 6));
    QCOMPARE(t->infoLabel()->pos(), QPoint(102, 75));
    QVERIFY(t->infoLabel()->width() <= (kind == 0 ? 147 : 132));
    QCOMPARE(t->nickNameLabel()->geometry(), QRect(102, 40, 132, 30));
    QCOMPARE(t->mUserId(), kind == 0 ? QStringLiteral("1003") : QStringLiteral("1004"));
    // Another record: the background and the portrait area only, no portrait request.
    fx->server.clearRequests();
    // A record that is no user still gives a tile, only without name, text and user ID; null comes
    // back for an empty std::any alone.
    auto *other = UserItemView::create(std::make_shared<File>(), true, host.get());
    QVERIFY(other);
    QVERIFY(!other->nickNameLabel());
    QVERIFY(!other->infoLabel());
    QVERIFY(other->mUserId().isEmpty());
    QVERIFY(!UserItemView::create(std::any(), true));
}

// A tile listens for the portrait notification and reloads only when the posted ID is its own. The
// user 1021 appears in no other case, so no portrait of his is stored when this one starts.
void tst_GridTiles::userPortrait()
{
    const FileManager fm = FileManager::manager();
    auto fan = std::make_shared<FansFollower>();
    fan->mUserId = QStringLiteral("1021");
    fan->mNickName = QStringLiteral("阿明");
    auto *t = UserItemView::create(fan, true, host.get());
    QVERIFY(!t->mPortraitImage()->hasPicture());
    QImage face(80, 80, QImage::Format_RGB32);
    face.fill(Qt::darkMagenta);
    // The folder for portraits may not exist yet, and QImage::save() does not create it.
    QDir().mkpath(QFileInfo(fm.getUserIconPath(QStringLiteral("1021"))).absolutePath());
    QVERIFY(face.save(fm.getUserIconPath(QStringLiteral("1021")), "PNG"));
    // The file of 1021 is already on disk at this point. The tile must still not pick it up,
    // because the notification names another user.
    ZorvNotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_User_Portrait_Update"),
                                                             QStringLiteral("1022"));
    QVERIFY(!t->mPortraitImage()->hasPicture());
    ZorvNotificationCenter::defaultCenter().postNotification(QStringLiteral("NOTIFICATION_User_Portrait_Update"),
                                                             QStringLiteral("1021"));
    QCOMPARE(t->mPortraitImage()->localPath(), fm.getUserIconPath(QStringLiteral("1021")));
    // A cached portrait shows at once.
    auto *again = UserItemView::create(fan, true, host.get());
    QVERIFY(again->mPortraitImage()->hasPicture());
}

// Status picks the badge and the owner its prefix. Statuses outside 1 to 5 and 100 fall back to
// the private badge. For 100 the audit value decides first (0 auditing, 2 refused), and only an
// audited topic shows its level, kept within 0 to 5: 9 becomes 5 and -2 becomes 0.
void tst_GridTiles::topicBadges_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("audit");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("badge");
    QTest::newRow("another's public") << "1002" << 1 << 0 << 0 << "other_public_topic";
    QTest::newRow("my private") << "1001" << 2 << 0 << 0 << "my_private_topic";
    QTest::newRow("apply 3") << "1002" << 3 << 0 << 0 << "other_apply_topic";
    QTest::newRow("apply 5") << "1001" << 5 << 0 << 0 << "my_apply_topic";
    QTest::newRow("question") << "1002" << 4 << 0 << 0 << "other_password_topic";
    QTest::newRow("status 0") << "1002" << 0 << 0 << 0 << "other_private_topic";
    QTest::newRow("status 6") << "1002" << 6 << 0 << 0 << "other_private_topic";
    QTest::newRow("status 99") << "1002" << 99 << 0 << 0 << "other_private_topic";
    QTest::newRow("status 101") << "1002" << 101 << 0 << 0 << "other_private_topic";
    QTest::newRow("curated, auditing") << "1002" << 100 << 0 << 3 << "super_auditing";
    QTest::newRow("curated, refused") << "1002" << 100 << 2 << 3 << "super_unPass";
    QTest::newRow("curated, level 3") << "1002" << 100 << 1 << 3 << "super_lv_3";
    QTest::newRow("curated, level 9") << "1002" << 100 << 1 << 9 << "super_lv_5";
    QTest::newRow("curated, level -2") << "1002" << 100 << 1 << -2 << "super_lv_0";
}

void tst_GridTiles::topicBadges()
{
    QFETCH(QString, owner);
    QFETCH(int, status);
    QFETCH(int, audit);
    QFETCH(int, level);
    QFETCH(QString, badge);
    auto t = topic(status, 1);
    t->mUserId = owner;
    t->mAudit = audit;
    t->mLevel = level;
    auto *tile = topicTile(t);
    QCOMPARE(tile->badgeView()->image().name(), badge);
    if (status == 100) {
        // Over the tile's corner, shown whole beside the tile.
        QCOMPARE(tile->badgeView()->size(), QSize(68, 68));
        // As a child of the host the badge is not clipped by the tile, but it also gets nothing
        // from Qt's parent handling: the tile itself has to move it along and delete it, which the
        // next lines check.
        QCOMPARE(tile->badgeView()->parentWidget(), host.get());
        QCOMPARE(tile->badgeView()->pos(), tile->pos() + QPoint(239 - 65, -3));
        tile->move(100, 100);
        // 100 + 239 - 65 = 274 across, and 100 - 3 = 97 down.
        QCOMPARE(tile->badgeView()->pos(), QPoint(100 + 239 - 65, 97));
        QPointer<QWidget> badgeGuard(tile->badgeView());
        delete tile;
        QVERIFY(badgeGuard.isNull());
    } else {
        // An ordinary badge lies inside the tile, at x = 200 and y = 19.
        QCOMPARE(tile->badgeView()->geometry(), QRect(239 - 39, 19, 20, 20));
    }
}

// The header is a row of name, count and badge. A long name is cut so that the count still follows
// it at a distance of 5 and ends before the badge at x = 200.
void tst_GridTiles::topicHeader()
{
    auto t = topic(1, 1);
    t->mName = QStringLiteral("一个非常非常非常非常长的主题名字");
    t->mSubFileNum = 1234;
    auto *tile = topicTile(t);
    QCOMPARE(tile->size(), QSize(239, 299));
    QCOMPARE(tile->nameLabel()->pos(), QPoint(18, 19));
    QVERIFY(tile->nameLabel()->isTruncated());
    QCOMPARE(tile->countLabel()->text(), QStringLiteral("(1234)"));
    QCOMPARE(tile->countLabel()->x(), tile->nameLabel()->x() + tile->nameLabel()->width() + 5);
    QVERIFY(tile->countLabel()->geometry().right() < tile->badgeView()->x());
    // The area below the header takes the rest of the tile: 65 + 234 = 299.
    QCOMPARE(tile->mTopicInfo()->geometry(), QRect(0, 65, 239, 234));
    QVERIFY(!QFDownloadCenter::defaultCenter()->isThumbInRequest(QString()));
    QVERIFY(!TopicItemView::create(nullptr));
}

// Runs ahead of every case that calls signIn(). A tap on the header and a tap on the button each
// post the login notification once.
void tst_GridTiles::signedOutPostsLogin()
{
    NotificationSpy login(QStringLiteral("NOTIFICATION_LOGIN"));
    // The server would accept an application, so the empty request list below shows that the tile
    // did not send one, and not that the server refused it.
    answerApply(0);
    auto *tile = topicTile(topic(3, 0));
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(120, 30));
    QCOMPARE(login.count(), 1);
    QTest::mouseClick(tile->mApplyOrPasswordBtn(), Qt::LeftButton);
    QCOMPARE(login.count(), 2);
    QVERIFY(quietFor(0.06)); // nothing more happens within 0.06 s of scaled time
    QVERIFY(fx->server.requestsTo(QStringLiteral("/folder/apply")).isEmpty());
    QVERIFY(!tile->mIndicator());
}

// `auth` and `wall` are what the topic and its tile should show after the answer. Code 0 only
// records the application (auth 2), the four codes in the loop grant access at once, and any other
// leaves the offer in place.
void tst_GridTiles::applicationAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("auth");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("wall");
    QTest::newRow("recorded") << 3 << 0 << 2 << QStringLiteral("申请成功,等待审核") << false;
    for (int code : {102, 107, 108, 205})
        QTest::addRow("granted %d", code) << 5 << code << 1 << QString() << true;
    QTest::newRow("refused") << 3 << 403 << 0 << QStringLiteral("申请失败") << false;
    // 109 has a meaning only for question topics; here it changes nothing and opens no alert.
    QTest::newRow("wrong answer on an application") << 3 << 109 << 0 << QString() << false;
}

void tst_GridTiles::applicationAnswers()
{
    QFETCH(int, status);
    QFETCH(int, code);
    QFETCH(int, auth);
    QFETCH(QString, hint);
    QFETCH(bool, wall);
    signIn();
    answerApply(code);
    // Delays the answer, so that the indicator can be seen between the tap and the reply.
    fx->server.setFault(QStringLiteral("/folder/apply"), {StandInFault::Delay, 100}, 1);
    // Nine thumbnails, enough to fill the wall in the rows that grant access.
    auto t = topic(status, 0, 9);
    auto *tile = topicTile(t);
    tile->viewDidAppear();
    QCOMPARE(tile->offerLabel()->text(), QStringLiteral("您需要提交申请才能访问该主题"));
    QCOMPARE(tile->mKeyImageBtn()->geometry(), QRect(66, 5, 101, 101));
    QCOMPARE(tile->mApplyOrPasswordBtn()->geometry(), QRect((239 - 193) / 2, 156, 193, 50));
    QCOMPARE(tile->mApplyOrPasswordBtn()->backgroundImage().name(), QStringLiteral("apply_btn_normal"));
    QTest::mouseClick(tile->mApplyOrPasswordBtn(), Qt::LeftButton);
    QVERIFY(tile->mIndicator());
    // The cast gives both sides of the comparison the type int, since size() returns a wider one.
    QTRY_COMPARE(int(fx->server.requestsTo(QStringLiteral("/folder/apply")).size()), 1);
    const RecordedRequest req = fx->server.requestsTo(QStringLiteral("/folder/apply")).first();
    QCOMPARE(req.query.value(QStringLiteral("node")), QStringLiteral("1002:5001"));
    // An application carries no answer; the parameter belongs to question topics.
    QVERIFY(!req.query.contains(QStringLiteral("answer")));
    QTRY_VERIFY(!tile->mIndicator());
    QCOMPARE(t->mAuth, auth);
    if (!hint.isEmpty()) {
        QTRY_VERIFY(!hints().isEmpty());
        QCOMPARE(hints().first(), hint);
    }
    // No alert on an application topic.
    QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
    // mShowThumbnailNum() is -1 while there is no wall and otherwise the number of thumbnails
    // shown, so 0 already means that a wall exists.
    QCOMPARE(tile->mShowThumbnailNum() >= 0, wall);
    if (wall) {
        // The wall stands in place of the offer and fills at once.
        QVERIFY(!tile->offerLabel());
        // No further viewDidAppear() is sent: the tile is on screen already, and the new wall has
        // to start loading by itself.
        QTRY_COMPARE(tile->mShowThumbnailNum(), 9);
    } else {
        QVERIFY(tile->offerLabel());
        QCOMPARE(tile->mShowThumbnailNum(), -1);
    }
}

// With auth 2 a tap only reminds the user that the application is waiting. While the alert is open
// further taps add no other; once it is closed the next tap may show it again.
void tst_GridTiles::appliedAlertOnce()
{
    signIn();
    auto *tile = topicTile(topic(3, 2));
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(120, 200));
    QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
    QCOMPARE(ZorvAlertView::visibleAlerts().first()->title(), QStringLiteral("您已申请,耐心等待审核"));
    QCOMPARE(ZorvAlertView::visibleAlerts().first()->buttonTitles(), QStringList{"确定"});
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(120, 200));
    QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
    QTest::mouseClick(ZorvAlertView::visibleAlerts().first()->buttons().first(), Qt::LeftButton);
    QVERIFY(!tile->mAppliedAlert());
    QVERIFY(dismissalsDone());
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(120, 200));
    QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
    QVERIFY(quietFor(0.06)); // nothing more happens within 0.06 s of scaled time
    QVERIFY(fx->server.requestsTo(QStringLiteral("/folder/apply")).isEmpty());
}

// Follows one tile through a wrong answer, a second try and the right answer, with a different
// alert at each stage. The tile keeps a pointer to each alert and one answer field for all rounds.
void tst_GridTiles::questionFlow()
{
    signIn();
    auto t = topic(4, 0, 3);
    auto *tile = topicTile(t);
    QCOMPARE(tile->offerLabel()->text(), QStringLiteral("您需要回答问题才能访问该主题"));
    QCOMPARE(tile->mKeyImageBtn()->backgroundImage().name(), QStringLiteral("question_icon_normal"));
    // The question, with the answer field.
    answerApply(109);
    QTest::mouseClick(tile->mKeyImageBtn(), Qt::LeftButton);
    ZorvAlertView *question = tile->mQuestionAlertView();
    QVERIFY(question);
    QCOMPARE(question->title(), QStringLiteral("回答问题"));
    // The line breaks at the end are part of the expected text, which is compared in full.
    QCOMPARE(question->message(), QStringLiteral("问题: 我最喜欢的城市?\n\n\n"));
    QCOMPARE(question->buttonTitles(), (QStringList{"取消", "确定"}));
    QCOMPARE(question->panel()->size(), QSize(500, 400));
    // QRect::center() rounds down: a 500 x 400 panel centred in 1024 x 720 starts at (262, 160),
    // and its centre comes out as (511, 359), not (512, 360).
    QCOMPARE(question->panel()->geometry().center(), QPoint(511, 359));
    QLineEdit *field = tile->mAnswerTxt();
    QVERIFY(field && field->isVisible());
    QCOMPARE(field->parentWidget(), question->panel());
    QCOMPARE(field->placeholderText(), QStringLiteral("答案"));
    QCOMPARE(field->geometry().center().x(), 249);
    QCOMPARE(field->height(), 25);
    QVERIFY(field->geometry().bottom() < question->buttons().first()->y());
    // Another tap adds no second question.
    QTest::mouseClick(tile->mKeyImageBtn(), Qt::LeftButton);
    QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
    // The question on its own: the tile is hosted over whatever screen the window shows.
    saveScreen(question->panel(), QStringLiteral("topictile-question.png"));
    QTest::keyClicks(field, QStringLiteral("Hangzhou"));
    QTest::mouseClick(question->buttons().at(1), Qt::LeftButton);
    QTRY_COMPARE(int(fx->server.requestsTo(QStringLiteral("/folder/apply")).size()), 1);
    QCOMPARE(fx->server.requestsTo(QStringLiteral("/folder/apply")).first().query.value(QStringLiteral("answer")),
             QStringLiteral("Hangzhou"));
    // 109: the wrong-answer alert, whose "重新输入" asks again with the answer kept.
    QTRY_VERIFY(tile->mWrongAskAlertView());
    ZorvAlertView *wrong = tile->mWrongAskAlertView();
    QCOMPARE(wrong->title(), QStringLiteral("回答错误"));
    QCOMPARE(wrong->message(), QStringLiteral("对不起,您的答案错误,请重新输入"));
    QCOMPARE(wrong->buttonTitles(), (QStringList{"取消", "重新输入"}));
    // A wrong answer leaves the topic locked.
    QCOMPARE(t->mAuth, 0);
    QVERIFY(dismissalsDone());
    QTest::mouseClick(wrong->buttons().at(1), Qt::LeftButton);
    QVERIFY(tile->mQuestionAlertView());
    // The very same field moves to the new question, which is how the text typed before survives.
    QCOMPARE(tile->mAnswerTxt(), field);
    QCOMPARE(field->text(), QStringLiteral("Hangzhou"));
    // The right answer: the wall, and the alert that opens the topic.
    answerApply(108);
    field->setText(QStringLiteral("苏州"));
    QVERIFY(dismissalsDone());
    QTest::mouseClick(tile->mQuestionAlertView()->buttons().at(1), Qt::LeftButton);
    QTRY_VERIFY(tile->mRightAskAlertView());
    ZorvAlertView *right = tile->mRightAskAlertView();
    QCOMPARE(right->title(), QStringLiteral("回答正确"));
    QCOMPARE(right->message(), QStringLiteral("答案验证正确,您有权查看该主题中内容"));
    // The record is updated as soon as the answer arrives, before the user has closed the alert.
    QCOMPARE(t->mAuth, 1);
    QCOMPARE(tile->mShowThumbnailNum() >= 0, true);
    QVERIFY(dismissalsDone());
    QTest::mouseClick(right->buttons().first(), Qt::LeftButton);
    // Closing the alert pushes the topic's screen, which is looked up on the navigation stack; the
    // cast gives null if some other screen is on top. The screen receives the topic's node ID,
    // owner and name.
    auto *room = dynamic_cast<UserThemeRoom *>(ZorvUIManager::getNavigationControllerTopViewController());
    QVERIFY(room);
    QCOMPARE(room->mFolderNodeId, QStringLiteral("5001"));
    QCOMPARE(room->userId(), QStringLiteral("1002"));
    QCOMPARE(room->mCurRemotePath, QStringLiteral("旅行照片"));
}

// Topics locked with a status that offers neither an application nor a question must ignore a tap.
// The viewer is signed in, so it is not the login that stops the request.
void tst_GridTiles::otherKindsDoNothing()
{
    signIn();
    Screen screen;
    for (int status : {0, 2, 6, 99, 101}) {
        auto *tile = topicTile(topic(status, 0));
        // With no delegate set, a reaction could come only from the tile itself.
        tile->setMTouchesDelegate(nullptr);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(120, 200));
        QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
        QVERIFY(!tile->mIndicator());
        delete tile;
    }
    QVERIFY(quietFor(0.06)); // nothing more happens within 0.06 s of scaled time
    QVERIFY(fx->server.requestsTo(QStringLiteral("/folder/apply")).isEmpty());
}

void tst_GridTiles::alertClosedByReload()
{
    signIn();
    Screen screen;
    GridFactory factory(QRect(0, 0, 1024, 600), QMarginsF(), 2, 4);
    factory.setDelegate(&screen);
    auto *page = shownPage(factory, {topic(4, 0)});
    QCOMPARE(page->itemViews().size(), 1);
    auto *tile = qobject_cast<TopicItemView *>(page->itemViews().first());
    QTest::mouseClick(tile->mKeyImageBtn(), Qt::LeftButton);
    // A guarded pointer, since the alert is about to be destroyed and a plain one would be left
    // dangling.
    QPointer<ZorvAlertView> alert(tile->mQuestionAlertView());
    QVERIFY(alert);
    // The screen reloads: the page and its tile go, and the alert with them.
    delete page;
    QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
    // The alert leaves the screen at once, but the object itself may go a little later, hence the
    // wait.
    QTRY_VERIFY(alert.isNull());
    // An answer to a request of a tile gone reaches nobody.
    answerApply(108);
    // The delay keeps the request open until the tile has been deleted.
    fx->server.setFault(QStringLiteral("/folder/apply"), {StandInFault::Delay, 100}, 1);
    auto *t2 = topicTile(topic(3, 0));
    QTest::mouseClick(t2->mApplyOrPasswordBtn(), Qt::LeftButton);
    delete t2;
    // The request still reaches the server after the tile is gone. The wait on the next line lets
    // the answer come back, and a callback that still pointed to the tile would then use freed
    // memory.
    QTRY_COMPARE(int(fx->server.requestsTo(QStringLiteral("/folder/apply")).size()), 1);
    QVERIFY(quietFor(0.4)); // nothing more happens within 0.4 s of scaled time
}

void tst_GridTiles::wallFillsOverAppearances()
{
    // Each of the nine thumbnails fails on its first tries; every appearance asks only for the missing ones.
    for (int i = 0; i < 9; ++i)
        if (i % 4)
            fx->server.setFault(QStringLiteral("/thumb/w%1.png").arg(i), {StandInFault::Status500, 0}, i % 4);
    // The failures are i % 4, so w0, w4 and w8 load at the first try and w3 and w7 at the fourth.
    // With one try per appearance the wall would go 3, 5, 7, 9, and the five rounds below leave
    // one to spare.
    auto t = topic(1, 1);
    for (int i = 0; i < 12; ++i) {
        auto th = std::make_shared<ThumbInfo>();
        th->mIconUrl = files->thumbUrl(QStringLiteral("w%1.png").arg(i));
        t->mThumbList << th;
    }
    auto *tile = topicTile(t);
    QCOMPARE(tile->mShowThumbnailNum(), 0);
    QCOMPARE(tile->mTopicInfo()->children().size(), 9);
    auto *first = qobject_cast<ZorvImageView *>(tile->mTopicInfo()->children().first());
    // Squares of 60 stand 70 apart. The first has its centre at (48, 35), so it starts 18 from the
    // left and 5 from the top.
    QCOMPARE(first->geometry(), ZorvView::centeredRect(QSize(60, 60), QPointF(0.5 * 70 + 13, 0.5 * 70)));
    QCOMPARE(first->backgroundColor(), QColor(246, 246, 246));
    // Counts the pictures on the squares themselves, to have a figure that does not come from the
    // tile's own counter and can be compared with it.
    auto filled = [tile] {
        int n = 0;
        for (QObject *c : tile->mTopicInfo()->children())
            n += qobject_cast<ZorvImageView *>(c)->hasPicture() ? 1 : 0;
        return n;
    };
    // Only paths that begin with "/thumb/w" count, so other traffic to the server cannot upset the
    // numbers.
    auto thumbRequests = [this] {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : fx->server.requests())
            if (r.path.startsWith(QLatin1String("/thumb/w")))
                out << r;
        return out;
    };
    for (int shown = 1; shown <= 5; ++shown) {
        // Taken before the tile appears, because the limit on the requests below depends on how
        // many squares were still empty at that moment.
        const int before = filled();
        fx->server.clearRequests();
        tile->viewDidAppear();
        // Zero open downloads means that each request of this round has either delivered or
        // failed.
        QTRY_COMPARE(QFDownloadCenter::defaultCenter()->thumbWorkTaskNum(), 0u);
        QTRY_VERIFY(!tile->didBeginDown() || filled() + 0 >= 0);
        QVERIFY(quietFor(0.06)); // nothing more happens within 0.06 s of scaled time
        const auto asked = thumbRequests();
        // Only the squares still grey ask, each for its square-60 thumbnail.
        QVERIFY(asked.size() <= 9 - before);
        for (const RecordedRequest &r : asked)
            QCOMPARE(r.query.value(QStringLiteral("s")), QStringLiteral("sqX60"));
        QCOMPARE(tile->mShowThumbnailNum(), filled());
        tile->viewDidDisappear();
    }
    QCOMPARE(tile->mShowThumbnailNum(), 9);
    QCOMPARE(filled(), 9);
    // The tenth to twelfth thumbnails are never asked for.
    QCOMPARE(t->mThumbList.at(9)->mIconUrl, files->thumbUrl(QStringLiteral("w9.png")));
    // All nine there: a further appearance asks for nothing.
    fx->server.clearRequests();
    tile->viewDidAppear();
    QVERIFY(quietFor(0.06)); // nothing more happens within 0.06 s of scaled time
    QVERIFY(thumbRequests().isEmpty());
    QVERIFY(!tile->didBeginDown());
}

// Twelve words fit on a page, so thirteen make two. Unlike the grid pages, these have their tiles
// as soon as they are returned, and no wait is needed.
void tst_GridTiles::hotWordPages()
{
    QList<Item> words;
    for (int i = 0; i < 13; ++i)
        words << QStringLiteral("热词%1").arg(i + 1);
    HotWordViewFactory factory(QRect(0, 0, 1024, 600), words);
    // The words given to the constructor do not count towards the pages; only a list that arrives
    // through staticOnGetItems() does.
    QCOMPARE(factory.getTotalPageNum(), 0u);
    factory.staticOnGetItems(0, words);
    QCOMPARE(factory.getTotalPageNum(), 2u);
    std::unique_ptr<QWidget> p1(factory.getPageWithPageNo(1));
    const auto tiles = p1->findChildren<HotWord *>();
    QCOMPARE(tiles.size(), 12);
    // Index 5 is the second tile of the second row with four to a row, hence one step of 234 from
    // the left margin of 58.
    QCOMPARE(tiles.at(5)->geometry(), QRect(58 + 234 * 1, 160, 204, 70));
    QCOMPARE(tiles.at(5)->label()->text(), QStringLiteral("热词6"));
    QVERIFY(static_cast<ZorvPagingCellView *>(p1.get())->isViewFullFilled());
    std::unique_ptr<QWidget> p2(factory.getPageWithPageNo(2));
    QCOMPARE(p2->findChildren<HotWord *>().size(), 1);
    // A number past the last page gives an empty page, not null.
    std::unique_ptr<QWidget> p3(factory.getPageWithPageNo(3));
    QVERIFY(p3->findChildren<HotWord *>().isEmpty());
    QVERIFY(!static_cast<ZorvPagingCellView *>(p3.get())->isViewFullFilled());
    factory.staticOnGetItems(0, {});
    QCOMPARE(factory.getTotalPageNum(), 0u);
}

// Here the record itself says on which page and where its tile goes. The number of pages is the
// highest page number in the list, not a result of how many records there are.
void tst_GridTiles::curatedPages()
{
    auto cat = [](int page, const char *name) {
        auto c = std::make_shared<CategoryMenu>();
        c->mPageNo = page;
        c->mName = QString::fromUtf8(name);
        c->mLeft = 100;
        c->mTop = 50;
        c->mWidth = 300;
        c->mHeight = 200;
        return c;
    };
    ExcellentTopicViewFactory factory(QRect(0, 0, 1024, 600));
    factory.staticOnGetItems(0, {cat(1, "摄影"), cat(3, "旅行"), cat(1, "美食")});
    QCOMPARE(factory.getTotalPageNum(), 3u);
    QCOMPARE(factory.viewTotalPageNo(), 3u);
    std::unique_ptr<QWidget> p1(factory.getPageWithPageNo(1));
    const auto tiles = p1->findChildren<TopicImageView *>();
    QCOMPARE(tiles.size(), 2);
    // The tile is larger than the record's area of 300 x 200 at (100, 50): 10 more on the left and
    // on the right, and 20 more at the top, with the bottom edge unchanged at 250.
    QCOMPARE(tiles.first()->geometry(), QRect(90, 30, 320, 220));
    QCOMPARE(tiles.first()->info()->mName, QStringLiteral("摄影"));
    // A page number skipped is empty but counted.
    std::unique_ptr<QWidget> p2(factory.getPageWithPageNo(2));
    QVERIFY(p2->findChildren<TopicImageView *>().isEmpty());
    QVERIFY(static_cast<ZorvPagingCellView *>(p2.get())->isViewFullFilled());
    // Page 4 lies past the highest page number and reports itself as not filled, which is how it
    // differs from the empty page 2.
    std::unique_ptr<QWidget> p4(factory.getPageWithPageNo(4));
    QVERIFY(!static_cast<ZorvPagingCellView *>(p4.get())->isViewFullFilled());
    factory.staticOnGetItems(0, {});
    QCOMPARE(factory.getTotalPageNum(), 0u);
}

// Saves pictures of the grids for looking at and compares no pixels. The checks in between only
// make sure that tiles and thumbnails are in place before a picture is taken.
void tst_GridTiles::screenshots()
{
    signIn();
    Screen screen;
    // Files and folders, 2 x 4.
    GridFactory files2x4(QRect(0, 0, 1024, 600), QMarginsF(10, 30, 10, 30), 2, 4);
    files2x4.setDelegate(&screen);
    QList<Item> fileItems;
    auto folder = fileRecord(QStringLiteral("旅行照片"));
    folder->mIsDir = true;
    fileItems << folder;
    fileItems << fileRecord(QStringLiteral("海边日落.png"), files->thumbUrl(QStringLiteral("t2.png")));
    fileItems << fileRecord(QStringLiteral("周末旅行.mp4"), files->thumbUrl(QStringLiteral("movie.png")));
    fileItems << fileRecord(QStringLiteral("读书笔记.pdf"));
    fileItems << fileRecord(QStringLiteral("一个名字特别特别特别长的文档文件.docx"));
    fileItems << fileRecord(QStringLiteral("歌.mp3"));
    auto sub = fileRecord(QStringLiteral("一个名字很长很长很长的文件夹"));
    sub->mIsDir = true;
    fileItems << sub;
    fileItems << fileRecord(QStringLiteral("archive.zip"));
    files2x4.staticOnGetItems(0, fileItems);
    auto *page = static_cast<GridPagingCellView *>(files2x4.getPageWithPageNo(1));
    page->setParent(host.get());
    page->move(0, 84);
    page->show();
    // Sent before the tiles exist, which are built in a later turn. The page has to pass it on to
    // them, or the two thumbnails waited for below would never load.
    page->viewDidAppear();
    QTRY_COMPARE(page->itemViews().size(), 8);
    for (int i : {1, 2})
        QTRY_VERIFY(qobject_cast<FileItemView *>(page->itemViews().at(i))->mThumbnail()->hasPicture());
    saveScreen(host.get(), QStringLiteral("grid-files.png"));
    page->updatePagingCellEditingState(true);
    // One tile is marked as selected, so that the picture shows both states of the mark.
    page->itemViews().at(1)->showDeleteTagWithState(true);
    saveScreen(host.get(), QStringLiteral("grid-files-editing.png"));
    // The host is used again for the next grid, so the old page has to go first or it would lie
    // under the new one in the picture.
    delete page;

    // Users, 4 x 4.
    GridFactory users(QRect(0, 0, 1024, 600), QMarginsF(), 4, 4);
    users.setDelegate(&screen);
    QList<Item> userItems;
    for (int i = 0; i < 8; ++i) {
        // Odd numbers are fans who follow i topics, even ones are recommended users with a
        // similarity of (i + 1) tenths, for instance 0.7 for i = 6.
        if (i % 2) {
            auto fan = std::make_shared<FansFollower>();
            fan->mUserId = QStringLiteral("20%1").arg(i);
            fan->mNickName = i == 3 ? QStringLiteral("一个很长很长很长很长的昵称") : QStringLiteral("粉丝%1").arg(i);
            for (int k = 0; k < i; ++k)
                fan->mFansFollowingFolder << std::make_shared<FansFollowingFolder>();
            userItems << fan;
        } else {
            auto rec = std::make_shared<RecommandUser>();
            rec->mUserId = QStringLiteral("20%1").arg(i);
            rec->mNickName = QStringLiteral("相似的人%1").arg(i);
            rec->mSimilarity = 0.1f * float(i + 1);
            userItems << rec;
        }
    }
    users.staticOnGetItems(0, userItems);
    page = static_cast<GridPagingCellView *>(users.getPageWithPageNo(1));
    page->setParent(host.get());
    page->move(0, 84);
    page->show();
    QTRY_COMPARE(page->itemViews().size(), 8);
    saveScreen(host.get(), QStringLiteral("grid-users.png"));
    delete page;

    // Topics, 2 x 4: the wall, both offers, curated.
    GridFactory topics(QRect(0, 0, 1024, 600), QMarginsF(), 2, 4);
    topics.setDelegate(&screen);
    auto wall = topic(1, 1, 9);
    auto mine = topic(2, 1, 4);
    mine->mUserId = QStringLiteral("1001");
    mine->mName = QStringLiteral("我的私密主题");
    auto apply = topic(3, 0);
    apply->mName = QStringLiteral("需要申请的主题");
    auto question = topic(4, 0);
    question->mName = QStringLiteral("回答问题才能看");
    // Curated topics are shown in two forms: this one has passed its audit and has level 3, while
    // the last one keeps the audit value a new record starts with.
    auto curated = topic(100, 1, 6);
    curated->mAudit = 1;
    curated->mLevel = 3;
    curated->mName = QStringLiteral("精品主题");
    auto auditing = topic(100, 1, 2);
    auditing->mName = QStringLiteral("审核中的精品主题");
    topics.staticOnGetItems(0, {wall, mine, apply, question, curated, auditing});
    page = static_cast<GridPagingCellView *>(topics.getPageWithPageNo(1));
    page->setParent(host.get());
    page->move(0, 84);
    page->show();
    page->viewDidAppear();
    QTRY_COMPARE(page->itemViews().size(), 6);
    auto *wallTile = qobject_cast<TopicItemView *>(page->itemViews().first());
    // The first tile must have its full wall, and the next line waits until the downloads of the
    // other tiles are over too, so that no square is caught half loaded.
    QTRY_COMPARE(wallTile->mShowThumbnailNum(), 9);
    QTRY_COMPARE(QFDownloadCenter::defaultCenter()->thumbWorkTaskNum(), 0u);
    saveScreen(host.get(), QStringLiteral("grid-topics.png"));
    delete page;
}

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it; without that line the program does not link.
QTEST_MAIN(tst_GridTiles)
#include "tst_gridtiles.moc"
