// The waterfall page factory: layout over deliveries, the page views and their tiles.
#include "CompoundedListingFactory.h"
#include "CompoundedListingFileView.h"
#include "CompoundedListingImageView.h"
#include "IlegalFileItem.h"
#include "IlegalFileView.h"
#include "PopularItemData.h"
#include "QFZorvFileNameUtility.h"
#include "TestEnv.h"
#include "WfFile.h"
#include "ZorvImage.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvView.h"
#include "ZorvPagingCellView.h"

#include <QtTest>
#include <random>

using Item = ZorvPagingViewItemFactory::Item;

namespace {
// A size of 0 leaves the thumbnail's dimensions unknown. The three folder and user ids are the
// same for every file, and linkSwitches compares against exactly these values.
std::shared_ptr<WfFile> wf(int i, int w = 0, int h = 0)
{
    auto f = std::make_shared<WfFile>();
    f->mName = QStringLiteral("f%1.jpg").arg(i);
    f->mNodeId = QString::number(i);
    f->mThumbWidth = w;
    f->mThumbHeight = h;
    f->mFolderNodeId = QStringLiteral("5001");
    f->mFolderUserId = QStringLiteral("1001");
    f->mFromFolderNodeId = QStringLiteral("5002");
    return f;
}

// Withheld entries take one block each, so page counts follow from their number alone: six fill a
// page, whatever the random layout picks. That is why the cases with fixed counts use them and
// need no seed.
QList<Item> withheld(int n)
{
    QList<Item> items;
    for (int i = 0; i < n; ++i)
        items << std::make_shared<IlegalFileItem>();
    return items;
}

// The state sits behind a shared pointer, so that copies of the callback go on with one sequence.
// Call this before the first delivery, which already draws from it.
void seed(CompoundedListingFactory &f, unsigned s)
{
    auto gen = std::make_shared<std::mt19937>(s);
    f.modelSelector()->setRandomSource([gen] { return quint32((*gen)()); });
}

int framesOf(const CompoundedListingFactory &f, quint32 page)
{
    // A page that is not laid out has no model and counts as 0 frames.
    const auto m = f.pageModel(page);
    return m ? int(m->modelFrames.size()) : 0;
}

// The items a page's tiles show, in order (files and pictures by their record, withheld entries as null).
QList<const void *> shown(QWidget *page)
{
    QList<const void *> out;
    // children() lists widgets in the order they were added to the page, which is what lets the
    // result stand for list order. Children of other types are passed over.
    for (QObject *child : page->children()) {
        if (auto *t = qobject_cast<CompoundedListingFileView *>(child))
            out << t->fileInfo().get();
        else if (auto *p = qobject_cast<CompoundedListingImageView *>(child))
            out << p->popularData().get();
        else if (qobject_cast<IlegalFileView *>(child))
            out << nullptr;
    }
    return out;
}

// Counterpart of shown(): gives the same address for the same record, so the two lists can be
// compared directly. The pointer form of any_cast yields null on a type mismatch instead of
// throwing, and entries that are neither files nor pictures end up as null.
const void *identity(const Item &item)
{
    if (auto *f = std::any_cast<std::shared_ptr<WfFile>>(&item))
        return f->get();
    if (auto *p = std::any_cast<std::shared_ptr<PopularItemData>>(&item))
        return p->get();
    return nullptr;
}
} // namespace

// Drives the factory without a paging view. staticOnGetItems replaces the list and
// dynamicOnGetItems appends to it, both with a status first, where 0 means success. Each page from
// getPageWithPageNo has no other owner here, so the cases hold it in a unique_ptr.
class tst_WaterfallFactory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { mEnv = std::make_unique<TestEnv>(); }
    void sixWithheldFillOnePage();
    void lastPageIsLaidOutAgain();
    void invariantsOverSeededLayouts_data();
    void invariantsOverSeededLayouts();
    void wholeListStartsAnew();
    void failedDeliveryChangesNothing();
    void pageBeyondTheLaidPages();
    void tilesByKind();
    void withheldTileText_data();
    void withheldTileText();
    void linkSwitches_data();
    void linkSwitches();
    void refreshForgetsAll();
    void subviewEdge();
    void tileImagesExist();

private:
    std::unique_ptr<TestEnv> mEnv;
    const QRect kFrame{0, 0, 1024, 600};
};

void tst_WaterfallFactory::sixWithheldFillOnePage()
{
    CompoundedListingFactory f(kFrame);
    f.staticOnGetItems(0, withheld(6));
    QCOMPARE(f.getTotalPageNum(), 1u);
    QVERIFY(f.pageModel(1)->isFullFilled);
    // Page 1 is already full, so a seventh item opens page 2 and leaves the first as it was.
    f.dynamicOnGetItems(0, withheld(1));
    QCOMPARE(f.getTotalPageNum(), 2u);
    QCOMPARE(framesOf(f, 1), 6);
    QCOMPARE(framesOf(f, 2), 1);
    // Pages count from 1 but items from 0, so page 2 starts at item 6.
    QCOMPARE(f.firstItemOfPage(2), 6);
}

// Three items leave page 1 half empty. With five more it is filled up to six and the other two go
// on page 2; without laying it out again, the gap would stay in the middle of the list.
void tst_WaterfallFactory::lastPageIsLaidOutAgain()
{
    CompoundedListingFactory f(kFrame);
    f.staticOnGetItems(0, withheld(3));
    QCOMPARE(f.getTotalPageNum(), 1u);
    QVERIFY(!f.pageModel(1)->isFullFilled);
    std::unique_ptr<QWidget> loading(f.getPageWithPageNo(1));
    // The cell repeats the model's flag, so whoever shows the page can tell that it may still
    // change.
    QVERIFY(!static_cast<ZorvPagingCellView *>(loading.get())->isViewFullFilled());
    f.dynamicOnGetItems(0, withheld(5));
    QCOMPARE(f.getTotalPageNum(), 2u);
    QCOMPARE(framesOf(f, 1), 6);
    QVERIFY(f.pageModel(1)->isFullFilled);
    QCOMPARE(framesOf(f, 2), 2);
    QCOMPARE(f.listItems.size(), 8);
}

void tst_WaterfallFactory::invariantsOverSeededLayouts_data()
{
    QTest::addColumn<unsigned>("seedValue");
    // The seed is part of the row's name, so a failing layout can be run again on its own.
    for (unsigned s = 1; s <= 40; ++s)
        QTest::addRow("seed %u", s) << s;
}

// Feeds random batches and then checks rules that hold for any layout: blocks do not overlap,
// pages before the last are full, and each item appears once in its place.
void tst_WaterfallFactory::invariantsOverSeededLayouts()
{
    QFETCH(unsigned, seedValue);
    CompoundedListingFactory f(kFrame);
    seed(f, seedValue);
    // Items come from a second generator with another seed, so their mix does not follow the draws
    // made by the layout.
    std::mt19937 pick(seedValue * 7919u);
    QList<Item> all;
    // Counts on across the deliveries, so that names and ids stay unique in the whole list.
    int next = 0;
    const int deliveries = 1 + int(pick() % 6);
    for (int d = 0; d < deliveries; ++d) {
        QList<Item> batch;
        // From 0 to 13 items, so an empty delivery can occur too, even as the first one.
        const int n = int(pick() % 14);
        for (int i = 0; i < n; ++i, ++next) {
            switch (pick() % 5) {
            case 0: batch << std::make_shared<IlegalFileItem>(); break;
            case 1: batch << wf(next, 900, 300); break;
            case 2: batch << wf(next, 200, 800); break;
            case 3: batch << std::make_shared<PopularItemData>(wf(next)); break;
            default: batch << wf(next); break;
            }
        }
        all << batch;
        if (d == 0)
            f.staticOnGetItems(0, batch);
        else
            f.dynamicOnGetItems(0, batch);
    }
    QCOMPARE(f.listItems.size(), all.size());
    QList<const void *> seen;
    for (quint32 p = 1; p <= f.getTotalPageNum(); ++p) {
        const auto m = f.pageModel(p);
        QVERIFY(m);
        QVERIFY(m->modelFrames.size() <= 6);
        int blocks = 0;
        qint32 taken = 0;
        for (const auto &fr : m->modelFrames) {
            // modelPos is a bit mask of the blocks a frame covers. A bit already in taken would
            // mean two tiles on the same block: 0b011 and 0b100 fit together, 0b011 and 0b010
            // clash.
            QVERIFY((taken & fr->modelPos()) == 0);
            taken |= fr->modelPos();
            // Size 0 covers one block, any other size two. Four single tiles and one double make 4
            // + 2 = 6 blocks, so a page can be full with just five tiles.
            blocks += fr->modelSize() == 0 ? 1 : 2;
            // One pixel more at the right and bottom allows for fractional frame edges.
            QVERIFY(QRectF(kFrame.adjusted(0, 0, 1, 1)).contains(fr->frame()));
        }
        QVERIFY(blocks <= 6);
        QCOMPARE(m->isFullFilled, blocks == 6);
        // Just the last page may have gaps, since later deliveries can still fill it.
        if (p < f.getTotalPageNum())
            QVERIFY(m->isFullFilled);
        // seen holds the tiles of the earlier pages at this point, so its size is the index of
        // this page's first item.
        QCOMPARE(f.firstItemOfPage(p), int(seen.size()));
        std::unique_ptr<QWidget> page(f.getPageWithPageNo(p));
        const QList<const void *> onPage = shown(page.get());
        // Every kind used here has a tile, so frames and tiles match one to one; tilesByKind
        // covers items without one.
        QCOMPARE(onPage.size(), m->modelFrames.size());
        seen << onPage;
    }
    QList<const void *> expected;
    for (const Item &i : all)
        expected << identity(i);
    // Every item on exactly one page, in list order.
    QCOMPARE(seen, expected);
}

void tst_WaterfallFactory::wholeListStartsAnew()
{
    CompoundedListingFactory f(kFrame);
    f.staticOnGetItems(0, withheld(6));
    f.dynamicOnGetItems(0, withheld(6));
    QCOMPARE(f.getTotalPageNum(), 2u);
    const QList<Item> fresh{wf(1), wf(2)};
    f.staticOnGetItems(0, fresh);
    QCOMPARE(f.listItems.size(), 2);
    QCOMPARE(f.getTotalPageNum(), 1u);
    // The second page of the old list must go with it, or stale items could still be reached.
    QVERIFY(!f.pageModel(2));
    std::unique_ptr<QWidget> page(f.getPageWithPageNo(1));
    QCOMPARE(shown(page.get()), (QList<const void *>{identity(fresh[0]), identity(fresh[1])}));
}

void tst_WaterfallFactory::failedDeliveryChangesNothing()
{
    CompoundedListingFactory f(kFrame);
    f.staticOnGetItems(0, withheld(3));
    // Compared by pointer below: the same object means that the page was not laid out again, not
    // just that it looks alike.
    const auto before = f.pageModel(1);
    // A negative and a positive status both count as failure, and for both kinds of delivery. The
    // items that come with them must be ignored.
    f.dynamicOnGetItems(-100, withheld(5));
    f.staticOnGetItems(1, withheld(9));
    QCOMPARE(f.listItems.size(), 3);
    QCOMPARE(f.getTotalPageNum(), 1u);
    QCOMPARE(f.pageModel(1), before);
    // An empty delivery lays out nothing new.
    f.dynamicOnGetItems(0, {});
    QCOMPARE(f.pageModel(1), before);
}

// Asking too far ahead gives an empty cell with the requested number and the full frame, not null,
// so the caller has something to show.
void tst_WaterfallFactory::pageBeyondTheLaidPages()
{
    CompoundedListingFactory f(kFrame);
    f.staticOnGetItems(0, withheld(6));
    std::unique_ptr<QWidget> page(f.getPageWithPageNo(5));
    auto *cell = qobject_cast<ZorvPagingCellView *>(page.get());
    QVERIFY(cell);
    QCOMPARE(cell->pageNumber(), 5u);
    QVERIFY(!cell->isViewFullFilled());
    QVERIFY(cell->children().isEmpty());
    QCOMPARE(cell->geometry(), kFrame);
}

void tst_WaterfallFactory::tilesByKind()
{
    CompoundedListingFactory f(kFrame);
    // The last two items are of types the factory has no tile for. They still receive frames,
    // which keeps the item numbering of later tiles right.
    const QList<Item> items{wf(1), std::make_shared<PopularItemData>(wf(2)), std::make_shared<IlegalFileItem>(),
                            std::make_shared<int>(4), QString(QStringLiteral("x"))};
    f.staticOnGetItems(0, items);
    int files = 0, pictures = 0, withheldTiles = 0, widgets = 0, frames = 0;
    // No seed is set, so the five items may spread over one page or more; the sums do not depend
    // on that.
    for (quint32 p = 1; p <= f.getTotalPageNum(); ++p) {
        std::unique_ptr<QWidget> page(f.getPageWithPageNo(p));
        // Tiles contain widgets of their own, so just the direct children of the page are counted.
        files += int(page->findChildren<CompoundedListingFileView *>(QString(), Qt::FindDirectChildrenOnly).size());
        pictures += int(page->findChildren<CompoundedListingImageView *>(QString(), Qt::FindDirectChildrenOnly).size());
        withheldTiles += int(page->findChildren<IlegalFileView *>(QString(), Qt::FindDirectChildrenOnly).size());
        widgets += int(page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size());
        frames += framesOf(f, p);
        if (p == 1) {
            // The first item's tile stands on its frame.
            auto *fileTile = page->findChild<CompoundedListingFileView *>();
            const auto model = f.pageModel(1);
            QCOMPARE(fileTile->geometry(), model->modelFrames[0]->frame().toRect());
            QCOMPARE(fileTile->modelFrameInfo(), model->modelFrames[0]);
        }
    }
    QCOMPARE(frames, 5);
    QCOMPARE(files, 1);
    QCOMPARE(pictures, 1);
    QCOMPARE(withheldTiles, 1);
    // The others hold their places without a tile.
    QCOMPARE(widgets, 3);
}

void tst_WaterfallFactory::withheldTileText_data()
{
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("text");
    QTest::newRow("withheld from display") << false << QStringLiteral("部分资源合法性存疑，未予显示");
    QTest::newRow("withheld from publication") << true << QStringLiteral("部分资源合法性存疑，未予公开");
}

void tst_WaterfallFactory::withheldTileText()
{
    QFETCH(bool, flag);
    QFETCH(QString, text);
    CompoundedListingFactory f(kFrame);
    auto item = std::make_shared<IlegalFileItem>();
    item->myIlegalFile = flag;
    f.staticOnGetItems(0, {item});
    std::unique_ptr<QWidget> page(f.getPageWithPageNo(1));
    auto *tile = page->findChild<IlegalFileView *>();
    QVERIFY(tile);
    const QRect frame = f.pageModel(1)->modelFrames[0]->frame().toRect();
    QCOMPARE(tile->geometry(), frame);
    // A margin of 10 on each side takes 20 off both the width and the height.
    QCOMPARE(tile->grayBkg()->geometry(), QRect(10, 10, frame.width() - 20, frame.height() - 20));
    // The icon is centred across the tile with its middle at y = 130, so its 100 pixels reach from
    // 80 to 180.
    QCOMPARE(tile->iconView()->geometry(), ZorvView::centeredRect(QSize(100, 100), QPointF(frame.width() / 2.0, 130)));
    auto *label = tile->findChild<ZorvLabel *>(QStringLiteral("ilegalTips"));
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // QRect::bottom() is top + height - 1, so 1 is added to get the real lower edge, which lies 71
    // pixels above the bottom of the tile.
    QCOMPARE(label->geometry().bottom() + 1, frame.height() - 71);
    QVERIFY(!label->isTruncated());
    QVERIFY(tile->rect().contains(label->geometry()));
}

// An empty id switches nothing off. A row whose id equals the one set by wf() loses just the
// matching link, and "other ids" shows that a different id leaves all links on.
void tst_WaterfallFactory::linkSwitches_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("report");
    QTest::newRow("none") << QString() << QString() << QString() << false;
    QTest::newRow("this topic") << QStringLiteral("5001") << QString() << QString() << false;
    QTest::newRow("this user") << QString() << QStringLiteral("1001") << QString() << false;
    QTest::newRow("this source") << QString() << QString() << QStringLiteral("5002") << true;
    QTest::newRow("other ids") << QStringLiteral("9") << QStringLiteral("9") << QStringLiteral("9") << true;
}

void tst_WaterfallFactory::linkSwitches()
{
    QFETCH(QString, node);
    QFETCH(QString, user);
    QFETCH(QString, from);
    QFETCH(bool, report);
    CompoundedListingFactory f(kFrame);
    // The ids describe the place where the list is shown, and a link leading back there is
    // switched off. They are set before the page is built, because the tiles are read right after
    // that.
    f.setSpecialNodeId(node);
    f.setSpecialUserId(user);
    f.setSpecialFromFolderNodeId(from);
    f.setAllLikeReport(report);
    f.staticOnGetItems(0, {wf(1)});
    std::unique_ptr<QWidget> page(f.getPageWithPageNo(1));
    auto *t = page->findChild<CompoundedListingFileView *>();
    QVERIFY(t);
    QCOMPARE(t->gotoTopicEnabled(), node != QLatin1String("5001"));
    QCOMPARE(t->gotoUserEnabled(), user != QLatin1String("1001"));
    QCOMPARE(t->gotoFromTopicEnabled(), from != QLatin1String("5002"));
    QCOMPARE(t->statOpen(), report);
    // The link to the file's own details depends on none of these settings.
    QVERIFY(t->gotoFileDetailEnabled());
}

void tst_WaterfallFactory::refreshForgetsAll()
{
    CompoundedListingFactory f(kFrame);
    f.staticOnGetItems(0, withheld(8));
    // Eight items had made two pages. Afterwards the factory is as good as new, so even an
    // appending delivery starts again at page 1.
    f.refresh();
    QCOMPARE(f.listItems.size(), 0);
    QCOMPARE(f.getTotalPageNum(), 0u);
    QVERIFY(!f.pageModel(1));
    f.dynamicOnGetItems(0, withheld(2));
    QCOMPARE(f.getTotalPageNum(), 1u);
    QCOMPARE(framesOf(f, 1), 2);
}

void tst_WaterfallFactory::subviewEdge()
{
    // With 3 passed as the edge, a block of 900 / 3 by 300 / 2 = 300 x 150 loses 3 on each side,
    // which leaves 294 x 144.
    CompoundedListingFactory f(QRect(0, 0, 900, 300), 3);
    f.staticOnGetItems(0, withheld(1));
    const QRectF r = f.pageModel(1)->modelFrames[0]->frame();
    QCOMPARE(r.size(), QSizeF(300 - 6, 150 - 6));
}

// Every bundle image the tiles name is compiled in, with a badge for each known extension.
void tst_WaterfallFactory::tileImagesExist()
{
    QStringList names{"play_btn_small_normal", "play_btn_small_hover", "ilegalfile_icon", "delete_or_hide_icon",
                      "prompt_left", "prompt_mid", "prompt_right", "noitem_logo", "noitem_logo_message",
                      "itemViewBkg", "folder_icon", "delete_tag_default", "delete_tag_selected",
                      "question_icon_normal", "question_icon_hover", "question_btn_normal", "question_btn_hover",
                      "apply_icon_normal", "apply_icon_hover", "apply_btn_normal", "apply_btn_hover",
                      "super_auditing", "super_unPass"};
    // The spellings are those of the image names and differ between the two lists, as in vedio and
    // video. Correcting one here would look for an image of another name.
    for (const char *k : {"audio", "vedio", "picture", "document", "app", "unkown"})
        names << QStringLiteral("compounded_filetype_%1").arg(QLatin1String(k));
    for (const char *k : {"audio", "video", "image", "txt", "pdf", "word", "excl", "ppt", "zip", "torrent", "exe", "unkown"})
        names << QStringLiteral("filetype_%1").arg(QLatin1String(k));
    // Two owners times four kinds give eight names, from my_public_topic to other_password_topic.
    for (const char *who : {"my", "other"})
        for (const char *kind : {"public", "private", "apply", "password"})
            names << QStringLiteral("%1_%2_topic").arg(QLatin1String(who), QLatin1String(kind));
    for (int lv = 0; lv <= 5; ++lv)
        names << QStringLiteral("super_lv_%1").arg(lv);
    int count = 0;
    const QFZorvFileNameUtility::TypeEntry *table = QFZorvFileNameUtility::typeTable(&count);
    // Pins the size of the table: adding an extension means raising this number and supplying a
    // badge named after it in capitals.
    QCOMPARE(count, 49);
    for (int i = 0; i < count; ++i)
        names << QString::fromLatin1(table[i].extension).toUpper();
    // Stops at the first name that gives a null image and prints it, as the bare condition would
    // not tell which one it was.
    for (const QString &n : names)
        QVERIFY2(!ZorvImage::named(n).isNull(), qPrintable(n));
}

QTEST_MAIN(tst_WaterfallFactory)
#include "tst_waterfallfactory.moc"
