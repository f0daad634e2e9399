// The waterfall file tile and picture tile against an in-process stand-in serving real thumbnails.
#include "Barrier.h"
#include "CompoundedListingFactory.h"
#include "ScreenShot.h"
#include "CompoundedListingFileView.h"
#include "CompoundedListingImageView.h"
#include "BrowserController.h"
#include "FeedZorv.h"
#include "FileManager.h"
#include "FilePreviewController.h"
#include "HintRecorder.h"
#include "HintView.h"
#include "IlegalFileItem.h"
#include "IlegalFileView.h"
#include "PopularItemData.h"
#include "QFDownloadCenter.h"
#include "QFSystem.h"
#include "ServedFiles.h"
#include "ServiceFixture.h"
#include "TileHost.h"
#include "TileServices.h"
#include "User.h"
#include "UserFavoriteRoom.h"
#include "UserMainRoom.h"
#include "UserThemeRoom.h"
#include "WfFile.h"
#include "ZorvApplication.h"
#include "ZorvButton.h"
#include "ZorvClock.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvModalViewManager.h"
#include "ZorvNavigationController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvPagingCellView.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvUrlOpener.h"
#include "ZorvWindow.h"
#include "promotedView.h"
#include "zorv_ipadAppDelegate.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPointingDevice>
#include <QtTest>
#include <random>

namespace {
// Returns a PNG with a darker line on every twentieth row, encoded in memory. QBuffer writes
// straight into the byte array, so the bytes are complete once save() returns.
QByteArray pictureBytes(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    for (int y = 0; y < h; y += 20)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, c.darker(130));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// Style -1 goes with a single block, 5 with a standing pair and 7 with a lying pair. Style and
// rectangle are set separately here, so the caller has to pass two that belong together.
std::shared_ptr<ModelFrameInfo> frameOf(const QRectF &r, qint32 style)
{
    auto f = std::make_shared<ModelFrameInfo>(r);
    f->setSubviewImageStyle(style);
    return f;
}

// Relative times count back from this moment. file() dates its files three hours earlier, which is
// the "3小时前" that bottomLine expects.
const QDateTime kNow = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
} // namespace

// A typical case builds a tile from a WfFile and a frame, lets the event loop run where a download
// or a decode is awaited, and then reads the tile's parts back. The served pictures are set up
// once for the whole run, while the window and the clock are renewed for each case. A stored
// thumbnail may come from an earlier case, so one that must see a download needs a URL not stored
// yet.
class tst_WaterfallTiles : public QObject, protected TileHost
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void framesOfTheThreeStyles_data();
    void framesOfTheThreeStyles();
    void textsStayInsideTheTile();
    void thumbnailArrives();
    void failedOrForeignResultKeepsTheIcon();
    void playBadgeWaitsForThePicture_data();
    void playBadgeWaitsForThePicture();
    void typeLetteringClearOfThePlayBadge_data();
    void typeLetteringClearOfThePlayBadge();
    void cachedThumbnailShowsAtOnce();
    void destroyedMidDownloadWithdraws();
    void bottomLine_data();
    void bottomLine();
    void datedBottomLineWhole_data();
    void datedBottomLineWhole();
    void links_data();
    void links();
    void webLinkOnlyForHttp();
    void twoFingersOpenNothing();
    void tapOpensThePreview();
    void clickReport_data();
    void clickReport();
    void favouritesMarks_data();
    void favouritesMarks();
    void unlike_data();
    void unlike();
    void pictureTile();
    void portraits();
    void screenshots();

private:
    std::shared_ptr<WfFile> file(const QString &name, const QString &thumb = QString());
    CompoundedListingFileView *tile(const std::shared_ptr<WfFile> &f, const QRectF &frame = QRectF(7, 7, 327, 286),
                                    qint32 style = -1);
    ZorvViewController *top() const { return ZorvUIManager::getNavigationControllerTopViewController(); }
    // The hints shown in this case, faded or not.
    QStringList hints() const { return mHints.texts(); }
    // The web pages shown over the top screen: address and title.
    QList<QPair<QString, QString>> webOpened() const;
};

void tst_WaterfallTiles::initTestCase()
{
    // startTiles() has to come first, as files is used right after it. The three pictures differ
    // in proportion: wide, tall and square.
    startTiles();
    files->put("wide.png", pictureBytes(900, 400, QColor(0x4a, 0x90, 0xd9)));
    files->put("tall.png", pictureBytes(400, 900, QColor(0xd9, 0x7a, 0x4a)));
    files->put("square.png", pictureBytes(500, 500, QColor(0x5a, 0xb0, 0x5a)));
}

void tst_WaterfallTiles::init()
{
    // The clock is fixed before a tile is built, because the tile words its bottom line from the
    // current time.
    ZorvClock::setNow(kNow);
    openHost(QColor(230, 230, 230));
    // Drops a user id that a former case may have set, so a case that needs a signed-in user has
    // to set one itself.
    FeedZorv::instance()->setUserId(QString(), QString());
}

void tst_WaterfallTiles::cleanup()
{
    closeHost();
    ZorvClock::reset();
}

void tst_WaterfallTiles::cleanupTestCase()
{
    endTiles();
}

std::shared_ptr<WfFile> tst_WaterfallTiles::file(const QString &name, const QString &thumb)
{
    // The uploader is 1002 while the topic 5001 belongs to 1001. As the two ids differ, a link
    // case can tell which of them a room was opened with.
    auto f = std::make_shared<WfFile>();
    f->mName = name;
    f->mNodeId = QStringLiteral("7001");
    f->mDesc = QStringLiteral("傍晚的海边，云很低");
    // 2400000 / 1048576 is 2.29, which the size badge shows as 2.3M.
    f->mSize = 2400000;
    f->mOperatorUserId = QStringLiteral("1002");
    f->mOperatorNickName = QStringLiteral("小波");
    f->mFolderUserId = QStringLiteral("1001");
    f->mFolderNodeId = QStringLiteral("5001");
    f->mFolderNodeName = QStringLiteral("旅行照片");
    f->mUploadFromType = 1;
    f->mLastModified = kNow.addSecs(-3 * 3600);
    f->mThumb = thumb;
    return f;
}

CompoundedListingFileView *tst_WaterfallTiles::tile(const std::shared_ptr<WfFile> &f, const QRectF &frame, qint32 style)
{
    // The host is the tile's parent and owns it, so a case need not delete it. Building the tile
    // can rewrite f->mThumb to the sized URL it asks for, so that field has to be read after this
    // call.
    auto *t = new CompoundedListingFileView(frameOf(frame, style), f, host.get());
    t->show();
    return t;
}

QList<QPair<QString, QString>> tst_WaterfallTiles::webOpened() const
{
    QList<QPair<QString, QString>> out;
    // The cast gives null for other kinds of dialog, and those are left out.
    for (ModalViewController *d : ZorvModalViewManager::instance()->presentedDialogs())
        if (auto *b = qobject_cast<BrowserController *>(d))
            out.append({b->url().toString(), b->title()});
    return out;
}


void tst_WaterfallTiles::framesOfTheThreeStyles_data()
{
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<int>("style");
    // A single's picture takes half the height less 20 (143 - 20 = 123). A standing pair's takes
    // 0.7 of the height less 20, which is 390.2. A lying pair's takes 0.7 of the width less 20,
    // which is 447.6, and its texts stand in a column to the right from 467.6.
    QTest::addColumn<QRectF>("picture");
    QTest::addColumn<QSizeF>("asked");
    QTest::addColumn<qreal>("columnX");
    // Blocks of 341 x 300 inset by 7.
    QTest::newRow("single") << QRectF(7, 7, 327, 286) << -1 << QRectF(10, 10, 307, 123) << QSizeF(290, 118) << 10.0;
    QTest::newRow("standing pair") << QRectF(7, 7, 327, 586) << 5 << QRectF(10, 10, 307, 0.7 * 586 - 20)
                                   << QSizeF(290, 377) << 10.0;
    QTest::newRow("lying pair") << QRectF(7, 7, 668, 286) << 7 << QRectF(10, 10, 0.7 * 668 - 20, 266)
                                << QSizeF(424, 257) << 0.7 * 668 - 20 + 20;
}

void tst_WaterfallTiles::framesOfTheThreeStyles()
{
    QFETCH(QRectF, frame);
    QFETCH(int, style);
    QFETCH(QRectF, picture);
    QFETCH(QSizeF, asked);
    QFETCH(qreal, columnX);
    auto *t = tile(file(QStringLiteral("海边日落.jpg")), frame, style);
    QCOMPARE(t->geometry(), frame.toRect());
    QCOMPARE(t->fileImageFrame, picture);
    QCOMPARE(t->needFileImageSize(), asked);
    QCOMPARE(t->fileNameFrame.x(), columnX);
    QCOMPARE(t->userLogoFrame.size(), QSizeF(31, 31));
    QCOMPARE(t->userLogoFrame.x(), columnX);
    QCOMPARE(t->upSourceFrame.height(), 15.0);
    // The line is 15 high and starts 25 above the bottom, which leaves 10 under it: 286 - 25 = 261
    // and 261 + 15 = 276.
    QCOMPARE(t->upSourceFrame.y(), std::trunc(frame.height() - 25));
    if (style == 7) {
        // In a lying pair the texts begin at the top, beside the picture. In the other two they
        // begin under it, at 123 + 20 = 143 for the single block.
        QCOMPARE(t->fileNameFrame.y(), 10.0);
        QCOMPARE(t->userNameFrame.x(), picture.width() + 53);
    } else {
        QCOMPARE(t->fileNameFrame.y(), picture.height() + 20);
        QCOMPARE(t->userNameFrame.x(), 51.0);
    }
    // The name label leaves out the extension, which the type badge shows instead.
    QCOMPARE(t->fileNameLabel()->text(), QStringLiteral("海边日落"));
    QCOMPARE(t->userUpStaticLabel()->text(), QStringLiteral("上传到"));
    QCOMPARE(t->topicNameLabel()->text(), QStringLiteral("旅行照片"));
    QCOMPARE(t->fileSizeField()->text(), QStringLiteral("2.3M"));
    QCOMPARE(t->fileTypeField()->text(), QStringLiteral("jpg"));
    // The badges stand in the picture's bottom right corner, the extension left of the size.
    const QRect area = t->fileImageBkg()->rect();
    QCOMPARE(t->fileSizeField()->geometry().right(), area.right());
    QCOMPARE(t->fileSizeField()->geometry().bottom(), area.bottom());
    // QRect::right() is the last column inside a rectangle, so the neighbour starts one further
    // on. The two badges touch without overlapping.
    QCOMPARE(t->fileTypeField()->geometry().right() + 1, t->fileSizeField()->x());
}

void tst_WaterfallTiles::textsStayInsideTheTile()
{
    auto f = file(QStringLiteral("一个非常非常长的文件名字，长到一行放不下也两行放不下的那种名字.jpg"));
    f->mDesc = QString(300, QChar(0x957f));
    f->mOperatorNickName = QStringLiteral("一个很长很长很长很长很长很长很长的昵称");
    f->mFolderNodeName = QStringLiteral("一个很长很长很长很长很长很长很长很长很长的主题名字");
    for (qint32 style : {-1, 5, 7}) {
        const QRectF frame = style == 7 ? QRectF(7, 7, 668, 286) : style == 5 ? QRectF(7, 7, 327, 586) : QRectF(7, 7, 327, 286);
        auto *t = tile(f, frame, style);
        const QRect inside = t->rect();
        // A widget's geometry is relative to its parent, so comparing it with t->rect() works for
        // labels that are children of the tile itself. A label moved into a container would have
        // to be mapped to the tile first.
        for (QWidget *part : {static_cast<QWidget *>(t->fileNameLabel()), static_cast<QWidget *>(t->fileDesLabel()),
                              static_cast<QWidget *>(t->userNameLabel()), static_cast<QWidget *>(t->userUpStaticLabel()),
                              static_cast<QWidget *>(t->topicNameLabel()), static_cast<QWidget *>(t->upSourceLabel())}) {
            QVERIFY2(inside.contains(part->geometry()), qPrintable(part->objectName()));
        }
        QVERIFY(t->fileNameLabel()->isTruncated());
        QVERIFY(t->fileNameLabel()->displayedText().endsWith(QChar(0x2026)) == false); // middle cut
        // A wider column may hold the topic name whole, so a label narrower than the tile is
        // accepted as well as a cut one.
        QVERIFY(t->topicNameLabel()->isTruncated() || t->topicNameLabel()->width() < int(t->width()));
        // The description ends above the portrait.
        QVERIFY(t->fileDesLabel()->geometry().bottom() < t->userLogoImage()->geometry().top());
        delete t;
    }
}

void tst_WaterfallTiles::thumbnailArrives()
{
    // The URL arrives with another size in its query. The tile has to replace that value with
    // 290X118, the size for a single block, and not add a second one.
    const QString base = files->thumbUrl(QStringLiteral("wide.png"));
    auto f = file(QStringLiteral("海边日落.jpg"), base + QStringLiteral("?s=t"));
    fx->server.setFault(QStringLiteral("/thumb/wide.png"), {StandInFault::Delay, 150}, 1);
    auto *t = tile(f);
    // The type icon and a running spinner while the thumbnail loads.
    QCOMPARE(t->fileImage()->image().name(), QStringLiteral("compounded_filetype_picture"));
    QVERIFY(t->imageLoadingActivity());
    QVERIFY(t->imageLoadingActivity()->isAnimating());
    QCOMPARE(t->imageLoadingActivity()->size(), QSize(20, 20));
    // The sized URL is written back and asked for.
    QCOMPARE(f->mThumb, base + QStringLiteral("?s=290X118"));
    QVERIFY(QFDownloadCenter::defaultCenter()->isThumbInRequest(f->mThumb));
    // Up to here the delayed answer has kept the tile in its loading state. Now the event loop
    // runs until the picture is in.
    QTRY_VERIFY(t->fileImage()->hasPicture());
    // The spinner exists only while a download runs; afterwards the getter returns null.
    QVERIFY(!t->imageLoadingActivity());
    QCOMPARE(t->fileImage()->geometry(), t->fileImageBkg()->rect());
    QCOMPARE(t->fileImage()->localPath(), QFDownloadCenter::thumbnailPathForURL(f->mThumb));
    const auto req = fx->server.requestsTo(QStringLiteral("/thumb/wide.png"));
    // One request for one tile: writing the sized URL back must not start the same download again.
    QCOMPARE(req.size(), 1);
    QCOMPARE(req.first().query.value(QStringLiteral("s")), QStringLiteral("290X118"));
}

void tst_WaterfallTiles::failedOrForeignResultKeepsTheIcon()
{
    // A foreign result changes nothing.
    fx->server.setFault(QStringLiteral("/thumb/square.png"), {StandInFault::Status500, 0}, 1);
    auto f = file(QStringLiteral("湖面.png"), files->thumbUrl(QStringLiteral("square.png")));
    auto *t = tile(f);
    // This result reports success and names a real picture, but its URL is for other.png. A tile
    // that took results without comparing URLs would show wide.png here.
    auto foreign = std::make_shared<QFDownloadRet>();
    foreign->mRetCode = 0;
    foreign->mDownloadURL = files->thumbUrl(QStringLiteral("other.png")) + QStringLiteral("?s=290X118");
    foreign->mLocalPath = files->folder() + QStringLiteral("/wide.png");
    ZorvNotificationCenter::defaultCenter().postNotification(QString::fromLatin1(QFDownloadCenter::kCallBackNotification),
                                                             QVariant::fromValue(foreign));
    QVERIFY(!t->fileImage()->hasPicture());
    // The failed download ends the spinner and keeps the icon.
    QTRY_VERIFY(!t->imageLoadingActivity());
    QVERIFY(!t->fileImage()->hasPicture());
    QCOMPARE(t->fileImage()->image().name(), QStringLiteral("compounded_filetype_picture"));
    // A file without a thumbnail shows its type icon and asks for nothing.
    fx->server.clearRequests();
    // The recorded requests were emptied just before, because the failed download above also asked
    // for a /thumb/ path and would upset the check at the end of this case.
    auto *noThumb = tile(file(QStringLiteral("歌.mp3")));
    QCOMPARE(noThumb->fileImage()->image().name(), QStringLiteral("compounded_filetype_audio"));
    // The icon fills the picture area, drawn whole.
    QCOMPARE(noThumb->fileImage()->geometry(), noThumb->fileImageBkg()->rect());
    QCOMPARE(noThumb->fileImage()->contentMode(), ZorvImageView::ScaleAspectFit);
    QVERIFY(!noThumb->imageLoadingActivity());
    // A thumbnail URL that is not http(s) counts as none.
    auto *bad = tile(file(QStringLiteral("a.doc"), QStringLiteral("file:///etc/passwd")));
    QCOMPARE(bad->fileImage()->image().name(), QStringLiteral("compounded_filetype_document"));
    QVERIFY(!bad->imageLoadingActivity());
    // Both tiles are still alive while this waits, so a request they made late would reach the
    // server and be found in the loop below.
    QVERIFY(quietFor(0.06)); // nothing is asked within 0.06 s of scaled time
    for (const RecordedRequest &r : fx->server.requests())
        QVERIFY2(!r.path.startsWith(QLatin1String("/thumb/")), qPrintable(r.path));
}

void tst_WaterfallTiles::playBadgeWaitsForThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("upload");
    QTest::addColumn<bool>("fails");
    // A tile has a play badge for one of two reasons: the name is that of a video, or the upload
    // type is 7, a collected page, even when the name ends in jpg.
    QTest::newRow("video") << QStringLiteral("周末旅行.mp4") << 1 << false;
    QTest::newRow("collected page") << QStringLiteral("剪报.jpg") << 7 << false;
    QTest::newRow("video, thumbnail fails") << QStringLiteral("周末旅行.mp4") << 1 << true;
}

// The spinner and the play badge share the middle of the picture: while the thumbnail loads the spinner
// shows alone, then the badge lies over the picture (or the icon a failed download leaves).
void tst_WaterfallTiles::playBadgeWaitsForThePicture()
{
    QFETCH(QString, name);
    QFETCH(int, upload);
    QFETCH(bool, fails);
    // A picture of its own, so that none is stored yet.
    const QString picture = QStringLiteral("badge-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')));
    files->put(picture, pictureBytes(400, 300, QColor(0x70, 0x70, 0xc0)));
    fx->server.setFault(QStringLiteral("/thumb/") + picture,
                        fails ? StandInFault{StandInFault::Status500, 0} : StandInFault{StandInFault::Delay, 150}, 1);
    auto f = file(name, files->thumbUrl(picture));
    f->mUploadFromType = upload;
    auto *t = tile(f);
    QVERIFY(t->playBadge());
    QVERIFY(t->imageLoadingActivity());
    QVERIFY(t->imageLoadingActivity()->isVisible());
    QVERIFY(t->imageLoadingActivity()->isAnimating());
    // The badge is created with the tile and merely hidden, so its later appearance needs no
    // rebuilding of the tile.
    QVERIFY(!t->playBadge()->isVisible());
    QTRY_VERIFY(!t->imageLoadingActivity());
    QVERIFY(t->playBadge()->isVisible());
    QCOMPARE(t->fileImage()->hasPicture(), !fails);
    // The badge is centred in the 307 x 123 picture area: (307 - 80) / 2 = 113.5 and (123 - 80) /
    // 2 = 21.5, both cut to whole numbers.
    QCOMPARE(t->playBadge()->geometry(), QRect(113, 21, 80, 80));
    // Nothing covers the badge.
    const QObjectList parts = t->fileImageBkg()->children();
    // Qt stacks sibling widgets in the order of the child list, with later ones on top. The badge
    // must therefore come after the picture, and only the children after the badge could cover it.
    QCOMPARE(parts.indexOf(t->playBadge()) > parts.indexOf(t->fileImage()), true);
    for (QObject *o : parts.mid(parts.indexOf(t->playBadge()) + 1))
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisible())
            QVERIFY2(!w->geometry().intersects(t->playBadge()->geometry()), qPrintable(w->objectName()));
}

void tst_WaterfallTiles::typeLetteringClearOfThePlayBadge_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QSize>("area");
    // Picture areas of the three arrangements in blocks of 341 x 300, and of the rooms' 329 x 297.
    const QList<QPair<const char *, QSize>> areas{{"single", QSize(307, 123)},
                                                  {"room single", QSize(295, 121)},
                                                  {"standing", QSize(307, 390)},
                                                  {"lying", QSize(447, 266)}};
    // Six icons and four areas give 24 rows. The offset of 19 leaves the end of the icon's name,
    // such as "_picture", for the row's name.
    for (const char *icon : {"compounded_filetype_picture", "compounded_filetype_vedio", "compounded_filetype_audio",
                             "compounded_filetype_document", "compounded_filetype_app", "compounded_filetype_unkown"})
        for (const auto &a : areas)
            QTest::addRow("%s, %s", icon + 19, a.first) << QString::fromLatin1(icon) << a.second;
}

// A type icon filling the picture area keeps its lettered band out of the middle, where the 80 x 80
// play badge of a video or a collected page lies.
void tst_WaterfallTiles::typeLetteringClearOfThePlayBadge()
{
    QFETCH(QString, icon);
    QFETCH(QSize, area);
    QImage drawn(area, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    const ZorvImage image = ZorvImage::named(icon);
    QVERIFY(!image.isNull());
    // The icon keeps its proportions, so it may fill only part of the area. The scan below stays
    // between the left and right of this rectangle, as the rest is transparent.
    const QRectF target = ZorvImageView::targetRect(QSizeF(image.size()), QRectF(QPointF(0, 0), QSizeF(area)),
                                                    ZorvImageView::ScaleAspectFit);
    QPainter p(&drawn);
    image.draw(&p, target);
    // The painter has to be finished before the pixels are read back.
    p.end();
    // The band: the longest run of rows mostly of one solid colour across the icon, not white (an
    // outline's edge is a short run).
    QList<int> coloured;
    for (int y = 0; y < area.height(); ++y) {
        // Counts how often each colour occurs in this row. Pixels that are not fully opaque are
        // left out, and so is white.
        QHash<QRgb, int> counts;
        for (int x = int(target.left()); x < int(target.right()); ++x) {
            const QRgb px = drawn.pixel(x, y);
            if (qAlpha(px) == 255 && (px & 0xffffff) != 0xffffff)
                ++counts[px];
        }
        int most = 0;
        for (int c : std::as_const(counts))
            most = qMax(most, c);
        // A row belongs to a band when one colour fills at least a fifth of the icon's drawn
        // width. For an icon drawn 123 wide that is 24.6, so 25 pixels are needed.
        if (most >= target.width() * 0.2)
            coloured << y;
    }
    QList<int> bandRows, run;
    for (int i = 0; i < coloured.size(); ++i) {
        // A gap in the row numbers starts a new run. Of two runs with equal length the upper one
        // stays, since only a longer run replaces it.
        if (!run.isEmpty() && coloured[i] != run.last() + 1)
            run.clear();
        run << coloured[i];
        if (run.size() > bandRows.size())
            bandRows = run;
    }
    // Without this check an icon with no band at all would pass, because the loop below would have
    // nothing to look at. The single area needs at least 123 / 10 = 12 rows.
    QVERIFY(bandRows.size() >= area.height() / 10);
    // In the 307 x 123 area the badge covers rows 21 to 100, so the band has to lie within rows 0
    // to 20 or 101 to 122.
    const QRect badge(QPoint(area.width() / 2 - 40, area.height() / 2 - 40), QSize(80, 80));
    for (int y : bandRows)
        QVERIFY2(y < badge.top() || y > badge.bottom(), qPrintable(QStringLiteral("band row %1 under the badge %2-%3")
                                                                       .arg(y).arg(badge.top()).arg(badge.bottom())));
}

void tst_WaterfallTiles::cachedThumbnailShowsAtOnce()
{
    // This tile brings the picture into the store. The second one gets a new file object with the
    // same unsized URL, so both arrive at the same sized URL and the second finds what the first
    // has stored.
    auto first = file(QStringLiteral("山间小路.jpg"), files->thumbUrl(QStringLiteral("tall.png")));
    auto *t = tile(first);
    QTRY_VERIFY(t->fileImage()->hasPicture());
    delete t;
    fx->server.clearRequests();
    auto again = file(QStringLiteral("山间小路.jpg"), files->thumbUrl(QStringLiteral("tall.png")));
    auto *t2 = tile(again);
    // No event loop runs between building the tile and these checks, so the picture has to be
    // found while the tile is built. hasPicture() is true as soon as a picture is set, whereas
    // isPictureReady() waits for the decoding.
    QVERIFY(t2->fileImage()->hasPicture());
    QVERIFY(!t2->imageLoadingActivity());
    QVERIFY(fx->server.requestsTo(QStringLiteral("/thumb/tall.png")).isEmpty());
    // Until the picture is decoded, off the main thread, the type icon stays; then the picture alone.
    QVERIFY(!t2->fileImage()->isPictureReady());
    QCOMPARE(t2->fileImage()->shownImage().name(), QStringLiteral("compounded_filetype_picture"));
    QTRY_VERIFY(t2->fileImage()->isPictureReady());
    QVERIFY(t2->fileImage()->shownImage().isNull());
}

void tst_WaterfallTiles::destroyedMidDownloadWithdraws()
{
    fx->server.setFault(QStringLiteral("/thumb/square.png"), {StandInFault::Delay, 300}, 1);
    auto f = file(QStringLiteral("方.png"), files->thumbUrl(QStringLiteral("square.png")) + QStringLiteral("?s=sqX9"));
    f->mThumb = files->thumbUrl(QStringLiteral("square.png")) + QStringLiteral("?x=1");
    auto *t = tile(f);
    // Read after the tile is built, because the tile may have replaced the URL. The check that
    // follows is a precondition: with the picture already stored no request would be open, and
    // deleting the tile would show nothing.
    const QString asked = f->mThumb;
    QVERIFY(QFDownloadCenter::defaultCenter()->isThumbInRequest(asked));
    delete t;
    // The request has to be gone as soon as the destructor returns, with no event loop in between.
    QVERIFY(!QFDownloadCenter::defaultCenter()->isThumbInRequest(asked));
    // The answer that comes later reaches nobody (it has come within 0.8 s of scaled time).
    QVERIFY(quietFor(0.8));
    // Deletes objects that were released with deleteLater() during the wait, so that trouble from
    // their destruction shows in this case and not in a later one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_WaterfallTiles::bottomLine_data()
{
    QTest::addColumn<int>("fromType");
    QTest::addColumn<int>("srcStatus");
    QTest::addColumn<int>("upload");
    QTest::addColumn<QString>("pageUrl");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("badges");
    QTest::addColumn<bool>("link");
    const QString T = QStringLiteral("3小时前");
    // The position in this list is the upload code. Codes 6 and 7 mean collected from a web page
    // and have rows of their own below, while 9 stands for a code without a name.
    const QStringList sources = {"网页", "iPad客户端", "PC客户端", "离线", "Android客户端", "iPhone客户端"};
    for (int code = 0; code < sources.size(); ++code)
        QTest::addRow("upload %d", code) << 0 << 0 << code << QString()
                                         << QStringLiteral("%1  从%2上传").arg(T, sources[code]) << true << false;
    QTest::newRow("upload 9") << 0 << 0 << 9 << QString() << T + QStringLiteral("  从未知来源上传") << true << false;
    QTest::newRow("collector, no page") << 0 << 0 << 6 << QString() << T + QStringLiteral("  采集而来") << false << false;
    QTest::newRow("collected, page") << 0 << 0 << 7 << QStringLiteral("http://www.Example.com/a/b.html")
                                     << T + QStringLiteral("  来自: example.com") << false << true;
    QTest::newRow("collected, script page") << 0 << 0 << 7 << QStringLiteral("javascript:alert(1)")
                                            << T + QStringLiteral("  采集而来") << false << false;
    // Being saved from another topic outranks the upload code. Both saved rows have code 1, yet
    // neither line names the iPad client.
    QTest::newRow("saved, source deleted") << 1 << 1 << 1 << QString() << T + QStringLiteral("  转存而来") << true << false;
    QTest::newRow("saved, source exists") << 1 << 0 << 1 << QString() << T + QStringLiteral("  从") << true << true;
}

void tst_WaterfallTiles::bottomLine()
{
    QFETCH(int, fromType);
    QFETCH(int, srcStatus);
    QFETCH(int, upload);
    QFETCH(QString, pageUrl);
    QFETCH(QString, text);
    QFETCH(bool, badges);
    QFETCH(bool, link);
    auto f = file(QStringLiteral("海边日落.jpg"));
    f->mFromType = fromType;
    f->mSrcFolderStatus = srcStatus;
    f->mUploadFromType = upload;
    f->mPageUrl = pageUrl;
    // The source topic is filled in for all rows, so a tile that looked at these fields alone, and
    // not at the type and the source's status, would wrongly build the saved line.
    f->mFromFolderNodeName = QStringLiteral("小波的收藏");
    f->mFromFolderUserId = QStringLiteral("1002");
    f->mFromFolderNodeId = QStringLiteral("5009");
    auto *t = tile(f);
    QCOMPARE(t->upSourceLabel()->text(), text);
    QCOMPARE(t->fileSizeField()->isVisible(), badges);
    QCOMPARE(t->fileTypeField()->isVisible(), badges);
    const bool savedLine = fromType == 1 && srcStatus == 0;
    QCOMPARE(t->fromTopicLabel() != nullptr, savedLine);
    if (savedLine) {
        // Right to left: "转存" at the right end, the green source topic, the time with "从".
        QCOMPARE(t->savedStaticLabel()->text(), QStringLiteral("转存"));
        QCOMPARE(t->fromTopicLabel()->text(), QStringLiteral("小波的收藏"));
        QCOMPARE(t->fromTopicLabel()->textColor(), QColor(77, 118, 54));
        QVERIFY(t->savedStaticLabel()->geometry().right() <= int(t->upSourceFrame.right()));
        QVERIFY(t->fromTopicLabel()->geometry().right() < t->savedStaticLabel()->x());
        QVERIFY(t->upSourceLabel()->geometry().right() < t->fromTopicLabel()->x());
        // The click has to lead to the source topic 5009, not to the topic 5001 that the file lies
        // in now.
        QTest::mouseClick(t->fromTopicLabel(), Qt::LeftButton);
        auto *room = dynamic_cast<UserThemeRoom *>(top());
        QVERIFY(room);
        QCOMPARE(room->mFolderNodeId, QStringLiteral("5009"));
        QCOMPARE(room->mCurRemotePath, QStringLiteral("小波的收藏"));
        // The saved line is made of three labels with a link of its own, so the checks below,
        // which take upSourceLabel() for the whole line, do not fit it.
        return;
    }
    QCOMPARE(t->upSourceLabel()->textColor(), link ? QColor(126, 184, 6) : QColor(180, 180, 180));
    QTest::mouseClick(t->upSourceLabel(), Qt::LeftButton);
    if (link) {
        QTRY_COMPARE(webOpened().size(), 1);
        QCOMPARE(webOpened().first().first, QUrl(pageUrl).toString());
        // The link uses up the tap; the file must not open along with the page.
        QVERIFY(!dynamic_cast<FilePreviewController *>(top()));
    } else {
        QVERIFY(webOpened().isEmpty());
        // The line itself is no link: the tap opens the file.
        QVERIFY(dynamic_cast<FilePreviewController *>(top()));
    }
}

void tst_WaterfallTiles::datedBottomLineWhole_data()
{
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("upload");
    QTest::addColumn<QString>("text");
    // Blocks of 341 x 300 inset by 7; a file older than the relative times shows its date.
    const QRectF single(7, 7, 327, 286), standing(7, 7, 327, 586), lying(7, 7, 668, 286);
    const QString ipad = QStringLiteral("2023-11-14  从iPad客户端上传");
    const QString android = QStringLiteral("2023-11-14  从Android客户端上传");
    // The lying pair's column on the rooms' 988-wide pages (183 points) holds no date with its source
    // in this font: the line is cut in its middle there, as its frame asks.
    QTest::newRow("lying pair, iPad") << lying << 7 << 1 << ipad;
    QTest::newRow("lying pair, PC") << lying << 7 << 2 << QStringLiteral("2023-11-14  从PC客户端上传");
    QTest::newRow("lying pair, unknown") << lying << 7 << 9 << QStringLiteral("2023-11-14  从未知来源上传");
    QTest::newRow("single, iPad") << single << -1 << 1 << ipad;
    QTest::newRow("single, Android") << single << -1 << 4 << android;
    QTest::newRow("standing pair, iPad") << standing << 5 << 1 << ipad;
    QTest::newRow("standing pair, Android") << standing << 5 << 4 << android;
}

// The bottom line of a file with a date is shown whole, on one line right-aligned in the text column,
// wherever its frame holds it.
void tst_WaterfallTiles::datedBottomLineWhole()
{
    QFETCH(QRectF, frame);
    QFETCH(int, style);
    QFETCH(int, upload);
    QFETCH(QString, text);
    auto f = file(QStringLiteral("海边日落.jpg"));
    f->mUploadFromType = upload;
    // More than five months before kNow, so the line carries the date and no relative time. The
    // moment is given without a zone and is therefore local time, unlike kNow, which is UTC.
    f->mLastModified = QDateTime(QDate(2023, 11, 14), QTime(12, 0));
    auto *t = tile(f, frame, style);
    ZorvLabel *line = t->upSourceLabel();
    QVERIFY2(!line->isTruncated(), qPrintable(line->displayedText()));
    const QStringList lines = line->displayedLines();
    QVERIFY(!lines.join(QString()).contains(QChar(0x2026)));
    QCOMPARE(lines, QStringList{text});
    // Inside the column, ending at its right edge and 10 points above the tile's bottom, under the
    // uploader's line.
    const qreal columnX = style == 7 ? 0.7 * frame.width() : 10;
    QVERIFY(line->x() >= int(columnX));
    QCOMPARE(line->geometry().right() + 1, int(frame.width()) - 10);
    QCOMPARE(line->geometry().bottom() + 1, int(frame.height()) - 10);
    QVERIFY(line->y() > t->userLogoImage()->geometry().bottom());
    QVERIFY(line->y() > t->topicNameLabel()->geometry().bottom());
    // The text has to fit in height too. The extra 1 allows for a fractional line spacing against
    // a label height in whole numbers.
    QVERIFY(lines.size() * QFontMetricsF(line->font()).lineSpacing() <= line->height() + 1);
}

void tst_WaterfallTiles::links_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("enabled");
    for (const char *part : {"portrait", "nickname", "topic", "source"}) {
        QTest::addRow("%s on", part) << QString::fromLatin1(part) << true;
        QTest::addRow("%s off", part) << QString::fromLatin1(part) << false;
    }
}

void tst_WaterfallTiles::links()
{
    QFETCH(QString, part);
    QFETCH(bool, enabled);
    auto f = file(QStringLiteral("海边日落.jpg"));
    // Type 1 together with a source topic gives the tile its source label. Without it
    // fromTopicLabel() would be null and the "source" rows would have nothing to click.
    f->mFromType = 1;
    f->mFromFolderNodeName = QStringLiteral("来源主题");
    f->mFromFolderUserId = QStringLiteral("1003");
    f->mFromFolderNodeId = QStringLiteral("5010");
    auto *t = tile(f);
    QWidget *target = nullptr;
    if (part == QLatin1String("portrait") || part == QLatin1String("nickname")) {
        // One switch governs both the portrait and the nickname, while the topic and the source
        // topic each have their own.
        t->setGotoUserEnabled(enabled);
        target = part == QLatin1String("portrait") ? static_cast<QWidget *>(t->userLogoImage()) : t->userNameLabel();
    } else if (part == QLatin1String("topic")) {
        t->setGotoTopicEnabled(enabled);
        target = t->topicNameLabel();
    } else {
        t->setGotoFromTopicEnabled(enabled);
        target = t->fromTopicLabel();
    }
    ZorvViewController *before = top();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(2, 2));
    if (!enabled) {
        // A link switched off does nothing, and the tap does not open the file either.
        QCOMPARE(top(), before);
        return;
    }
    if (part == QLatin1String("topic") || part == QLatin1String("source")) {
        auto *room = dynamic_cast<UserThemeRoom *>(top());
        QVERIFY(room);
        const bool source = part == QLatin1String("source");
        // The source link leads to owner 1003 and topic 5010, the topic link to owner 1001 and
        // topic 5001. The uploader 1002 is right for the portrait and the nickname alone.
        QCOMPARE(room->userId(), source ? QStringLiteral("1003") : QStringLiteral("1001"));
        // The room gets the owner's id without a nickname. The nickname set on the file is the
        // uploader's, and that is a different user.
        QVERIFY(room->userNickName().isNull());
        QCOMPARE(room->mFolderUserId, room->userId());
        QCOMPARE(room->mFolderNodeId, source ? QStringLiteral("5010") : QStringLiteral("5001"));
        QCOMPARE(room->mCurRemotePath, source ? QStringLiteral("来源主题") : QStringLiteral("旅行照片"));
    } else {
        auto *room = dynamic_cast<UserMainRoom *>(top());
        QVERIFY(room);
        QCOMPARE(room->mUserId, QStringLiteral("1002"));
        QCOMPARE(room->mUserNickName, QStringLiteral("小波"));
    }
}

void tst_WaterfallTiles::webLinkOnlyForHttp()
{
    auto f = file(QStringLiteral("剪报.jpg"));
    f->mUploadFromType = 7;
    f->mPageUrl = QStringLiteral("https://news.example.org/x");
    auto *t = tile(f);
    QVERIFY(t->playBadge()); // collected from a web page
    QTest::mouseClick(t->upSourceLabel(), Qt::LeftButton);
    // The page's title is the full file name with its extension, unlike the name label on the
    // tile. The wait lets the page open after the click has returned.
    QTRY_COMPARE(webOpened(), (QList<QPair<QString, QString>>{{f->mPageUrl, f->mName}}));
}

void tst_WaterfallTiles::twoFingersOpenNothing()
{
    auto *t = tile(file(QStringLiteral("海边日落.jpg")));
    ZorvViewController *before = top();
    for (QWidget *target : {static_cast<QWidget *>(t), static_cast<QWidget *>(t->userNameLabel()),
                            static_cast<QWidget *>(t->topicNameLabel())}) {
        // The touch goes to the host window, so the points have to be in the host's coordinates
        // and the widget under them is found as with a real finger.
        const QPoint a = target->mapTo(host.get(), QPoint(2, 2));
        const QPoint b = target->mapTo(host.get(), QPoint(4, 4));
        // Both presses are chained in one statement. Qt sends the sequence when the temporary
        // object is destroyed at the statement's end, so the two fingers arrive in a single event.
        QTest::touchEvent(host.get(), mTouch).press(0, a).press(1, b);
        QTest::touchEvent(host.get(), mTouch).release(0, a).release(1, b);
        QCOMPARE(top(), before);
    }
    // One finger does open the file.
    const QPoint p = t->mapTo(host.get(), QPoint(150, 5));
    // The point (150, 5) lies in the border above the picture, which starts at y 10, so the tap
    // falls on the tile itself and on none of its links.
    QTest::touchEvent(host.get(), mTouch).press(0, p);
    QTest::touchEvent(host.get(), mTouch).release(0, p);
    QVERIFY(dynamic_cast<FilePreviewController *>(top()));
}

void tst_WaterfallTiles::tapOpensThePreview()
{
    auto f = file(QStringLiteral("海边日落.jpg"));
    auto *t = tile(f);
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(150, 40));
    auto *preview = dynamic_cast<FilePreviewController *>(top());
    QVERIFY(preview);
    // This compares pointers: the preview works on the same file object as the tile, not on a
    // copy.
    QCOMPARE(preview->fileItem(), std::static_pointer_cast<File>(f));
    // file() leaves these two fields unset. The tile fills them from the folder's node id and
    // owner id.
    QCOMPARE(f->mTopicNodeId, QStringLiteral("5001"));
    QCOMPARE(f->mUserId, QStringLiteral("1001"));
}

void tst_WaterfallTiles::clickReport_data()
{
    QTest::addColumn<bool>("statOpen");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("reports");
    QTest::newRow("report on, user") << true << true << 1;
    QTest::newRow("report on, no user") << true << false << 0;
    QTest::newRow("report off, user") << false << true << 0;
}

void tst_WaterfallTiles::clickReport()
{
    QFETCH(bool, statOpen);
    QFETCH(bool, signedIn);
    QFETCH(int, reports);
    // The route is set before the tap, so that a report finds an answer when it is sent.
    fx->server.route(QStringLiteral("/stats/UPV"), [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
    if (signedIn) {
        auto user = std::make_shared<User>();
        user->mUserId = QStringLiteral("1005");
        QFSystem::setUser(user);
    }
    // Other reports may go to the same path, so only those whose gs value names this list are
    // counted.
    auto clicks = [this] {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : fx->server.requestsTo(QStringLiteral("/stats/UPV")))
            if (r.query.value(QStringLiteral("gs")) == QLatin1String("alllikefile"))
                out.append(r);
        return out;
    };
    auto *t = tile(file(QStringLiteral("海边日落.jpg")));
    t->setStatOpen(statOpen);
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(150, 40));
    // The preview has to open in all three rows; whether a report goes out must not affect it.
    QVERIFY(dynamic_cast<FilePreviewController *>(top()));
    // A request sent after the click is answered after the report would have been.
    fx->server.route(QStringLiteral("/userInfo/checkIp"), [](const RecordedRequest &) { return StandInReply::json({{"rtn", 0}}); });
    struct IpSpy : UserListener {
        int n = 0;
        void checkIPRet(qint32, void *) override { ++n; }
    } ip;
    FeedZorv::instance()->checkIP(nullptr, &ip);
    QTRY_COMPARE(ip.n, 1);
    // Waiting makes sense only where a report is due. For the other rows a comparison with 0 would
    // be true at once, so they depend on the checkIP answer awaited above.
    if (reports)
        QTRY_COMPARE(int(clicks().size()), reports);
    const auto sent = clicks();
    QCOMPARE(int(sent.size()), reports);
    if (reports) {
        QCOMPARE(sent.first().query.value(QStringLiteral("gs")), QStringLiteral("alllikefile"));
        QCOMPARE(sent.first().query.value(QStringLiteral("uid")), QStringLiteral("1005"));
        QCOMPARE(sent.first().query.value(QStringLiteral("fileid")), QStringLiteral("7001"));
    }
}

void tst_WaterfallTiles::favouritesMarks_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("image");
    QTest::newRow("withheld, own room") << 3 << true << "ilegalfile_icon";
    QTest::newRow("withheld, another's room") << 3 << false << "ilegalfile_icon";
    QTest::newRow("deleted, own room") << 5 << true << "delete_or_hide_icon";
}

void tst_WaterfallTiles::favouritesMarks()
{
    QFETCH(int, status);
    QFETCH(bool, own);
    QFETCH(QString, image);
    FeedZorv::instance()->setUserId(QStringLiteral("1001"), QStringLiteral("s"));
    // The signed-in user is 1001, so the room is the user's own with that id and another's with
    // 1002. It is shown before the tile is built, because the tile is given no reference to it
    // while the tap's alert depends on whose room is open.
    auto *room = new UserFavoriteRoom(own ? "1001" : "1002");
    ZorvUIManager::showViewControllerWithNavigationController(room, false);
    // The file has a usable thumbnail URL, yet a status of 3 or 5 puts a mark in the picture's
    // place and no spinner appears.
    auto f = file(QStringLiteral("海边日落.jpg"), files->thumbUrl(QStringLiteral("wide.png")));
    f->mFileStatus = status;
    // In the room, where its wall places the first tile, so that the alert's shot shows it there.
    QWidget *wall = room->pagingView();
    auto *t = new CompoundedListingFileView(frameOf(QRectF(7, 7, 327, 286), -1), f, wall->parentWidget());
    // The tile's parent is the wall's parent, so wall->pos() is in the same coordinates as the
    // tile's position and can simply be added to it.
    t->move(t->pos() + wall->pos() + QPoint(18, 0));
    t->show();
    QCOMPARE(t->fileImage()->image().name(), image);
    QCOMPARE(t->fileImage()->geometry(), t->fileImageBkg()->rect());
    QVERIFY(!t->imageLoadingActivity());
    QCOMPARE(t->playBadge() != nullptr, false);
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(150, 40));
    QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
    ZorvAlertView *alert = ZorvAlertView::visibleAlerts().first();
    QCOMPARE(alert->title(), QStringLiteral("提示"));
    if (own) {
        QCOMPARE(alert->message(), QStringLiteral("该文件已被屏蔽(删除),无法查看,你可以返回或者取消喜欢"));
        // The like can be taken back only in the user's own room. The order of the buttons
        // matters, as unlike() clicks the one at index 1.
        QCOMPARE(alert->buttonTitles(), (QStringList{"返回", "取消喜欢"}));
    } else {
        QCOMPARE(alert->message(), QStringLiteral("该文件已被屏蔽(删除),无法查看"));
        QCOMPARE(alert->buttonTitles(), QStringList{"确定"});
    }
    // The tap ends at the alert: the room is still on top and no preview has opened.
    QVERIFY(dynamic_cast<UserFavoriteRoom *>(top()));
    // A second tap adds no second alert.
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(150, 40));
    QCOMPARE(ZorvAlertView::visibleAlerts().size(), 1);
    if (status == 3 && own)
        saveScreen(mDelegate->window(), QStringLiteral("waterfall-favourites-alert.png"));
    // The tile's alert goes with the tile.
    QPointer<ZorvAlertView> guard(alert);
    delete t;
    QVERIFY(ZorvAlertView::visibleAlerts().isEmpty());
    QTRY_VERIFY(guard.isNull());
}

void tst_WaterfallTiles::unlike_data()
{
    QTest::addColumn<int>("rtn");
    QTest::addColumn<bool>("refreshRebuilds");
    QTest::newRow("unliked") << 0 << false;
    // In this row the refresh deletes the page, and the tile with it, while the answer to the
    // tile's own request is still being handled.
    QTest::newRow("unliked, pages rebuilt") << 0 << true;
    QTest::newRow("failed") << 1 << false;
}

void tst_WaterfallTiles::unlike()
{
    QFETCH(int, rtn);
    QFETCH(bool, refreshRebuilds);
    FeedZorv::instance()->setUserId(QStringLiteral("1001"), QStringLiteral("s"));
    // rtn is captured by value, so the route does not depend on this function's variable. The 41
    // in the answer is the figure that has to come back in the notification.
    fx->server.route(QStringLiteral("/visit/delLike"), [rtn](const RecordedRequest &) {
        return StandInReply::json({{"rtn", rtn}, {"data", QVariantMap{{"userLikeCount", 41}, {"fileLikeCount", 2}, {"_ret_code", 0}}}});
    });
    struct Room : UserFavoriteRoom {
        QWidget *page = nullptr;
        bool rebuild = false;
        Room() : UserFavoriteRoom(QStringLiteral("1001")) {}
        void onRefresh(QObject *sender) override
        {
            // The base class counts the refresh first. Deleting the page then takes the tile
            // along, as the tile is its child. From that moment the pointer may be compared but no
            // longer used to reach the page.
            UserFavoriteRoom::onRefresh(sender);
            if (rebuild)
                delete page;
        }
    };
    auto *room = new Room;
    ZorvUIManager::showViewControllerWithNavigationController(room, false);
    auto *page = new QWidget(host.get());
    page->setGeometry(0, 0, 1024, 600);
    page->show();
    room->page = page;
    room->rebuild = refreshRebuilds;
    auto f = file(QStringLiteral("海边日落.jpg"));
    f->mFileStatus = 3;
    f->mNodeId = QStringLiteral("7007");
    auto *t = new CompoundedListingFileView(frameOf(QRectF(7, 7, 327, 286), -1), f, page);
    t->show();
    // A QPointer turns null when the tile is deleted, which the plain pointer t does not, so the
    // checks after the answer go through it.
    QPointer<CompoundedListingFileView> guard(t);
    QList<QVariant> counts;
    QObject listener;
    ZorvNotificationCenter::defaultCenter().addObserver(&listener, QStringLiteral("User_Like_Count_Changed_Notification"),
                                                        [&](const ZorvNotification &n) { counts.append(n.object); });
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(150, 40));
    // value(0) gives null for an empty list, where first() must not be called. If no alert is
    // shown, the case stops at the check below.
    ZorvAlertView *alert = ZorvAlertView::visibleAlerts().value(0);
    QVERIFY(alert);
    QTest::mouseClick(alert->buttons().at(1), Qt::LeftButton);
    QTRY_COMPARE(int(fx->server.requestsTo(QStringLiteral("/visit/delLike")).size()), 1);
    const RecordedRequest req = fx->server.requestsTo(QStringLiteral("/visit/delLike")).first();
    // The request names the user and the file in one value, the user's id and the node id joined
    // by a colon.
    QCOMPARE(req.query.value(QStringLiteral("node")), QStringLiteral("1001:7007"));
    if (rtn != 0) {
        // A refused request leaves everything as it was apart from the hint: the tile stays on its
        // page, the room is not refreshed and no new count is announced.
        QTRY_VERIFY(!hints().isEmpty());
        QCOMPARE(hints().first(), QStringLiteral("操作失败,请重试"));
        QVERIFY(guard);
        QCOMPARE(guard->parentWidget(), page);
        QCOMPARE(room->refreshCount(), 0);
        QVERIFY(counts.isEmpty());
        return;
    }
    // The refresh is what the case waits for. The count and the hint are then checked without
    // waiting, so both have to be done by the time the refresh is seen.
    QTRY_COMPARE(room->refreshCount(), 1);
    QCOMPARE(counts, QList<QVariant>{41});
    QVERIFY(!hints().isEmpty());
    QCOMPARE(hints().first(), QStringLiteral("已取消喜欢"));
    // Off its page at once, deleted once the callback has returned.
    QVERIFY(!guard || guard->parentWidget() != page);
    QTRY_VERIFY(guard.isNull());
    // When the refresh has deleted the page there is nothing left to search, so this applies to
    // the other row only.
    if (!refreshRebuilds)
        QVERIFY(page->findChildren<CompoundedListingFileView *>().isEmpty());
}

void tst_WaterfallTiles::pictureTile()
{
    auto wf = file(QStringLiteral("海边日落.jpg"), files->thumbUrl(QStringLiteral("square.png")) + QStringLiteral("?s=96X"));
    auto item = std::make_shared<PopularItemData>(wf);
    auto *t = new CompoundedListingImageView(frameOf(QRectF(7, 7, 327, 286), -1), item, host.get());
    t->show();
    // The picture tile asks by width alone, 500, and replaces the size the URL came with. The file
    // tile asks for the width and height of its picture area instead.
    QCOMPARE(wf->mThumb, files->thumbUrl(QStringLiteral("square.png")) + QStringLiteral("?s=500X"));
    QCOMPARE(t->imageView()->geometry(), t->rect());
    QCOMPARE(t->imageView()->contentMode(), ZorvImageView::ScaleAspectFill);
    QTRY_VERIFY(t->imageView()->hasPicture());
    // Converting the converted URL gives it again.
    QCOMPARE(QFDownloadCenter::thumbURLForBase(wf->mThumb, 104), wf->mThumb);
    // Shown at once from the cache.
    auto again = std::make_shared<PopularItemData>(file(QStringLiteral("x.jpg"), wf->mThumb));
    // The frame here is 100 x 100 and the picture is still found at once, so the size asked for
    // does not depend on the tile's frame.
    auto *t2 = new CompoundedListingImageView(frameOf(QRectF(0, 0, 100, 100), -1), again, host.get());
    QVERIFY(t2->imageView()->hasPicture());
}

void tst_WaterfallTiles::portraits()
{
    const FileManager fm = FileManager::manager();
    const QString path = fm.getUserIconPath(QStringLiteral("1008"));
    // QImage::save() does not create folders, so the portrait's folder has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage face(40, 40, QImage::Format_RGB32);
    face.fill(Qt::darkCyan);
    QVERIFY(face.save(path, "PNG"));
    // A portrait in the store shows at once.
    auto stored = file(QStringLiteral("a.jpg"));
    stored->mOperatorUserId = QStringLiteral("1008");
    QCOMPARE(tile(stored)->userLogoImage()->localPath(), path);
    // A missing one shows when its notification comes, for that user only.
    auto later = file(QStringLiteral("b.jpg"));
    later->mOperatorUserId = QStringLiteral("1009");
    auto *t = tile(later);
    QVERIFY(!t->userLogoImage()->hasPicture());
    const QString laterPath = fm.getUserIconPath(QStringLiteral("1009"));
    // The picture is in place before either notification is posted. The one for 1010 must
    // therefore be ignored because of its id, not for want of a file.
    QVERIFY(face.save(laterPath, "PNG"));
    auto &center = ZorvNotificationCenter::defaultCenter();
    center.postNotification(QStringLiteral("NOTIFICATION_User_Portrait_Update"), QStringLiteral("1010"));
    QVERIFY(!t->userLogoImage()->hasPicture());
    center.postNotification(QStringLiteral("NOTIFICATION_User_Portrait_Update"), QStringLiteral("1009"));
    QCOMPARE(t->userLogoImage()->localPath(), laterPath);
    // A user id that is not decimal has no portrait.
    auto odd = file(QStringLiteral("c.jpg"));
    odd->mOperatorUserId = QStringLiteral("../1008");
    auto *t3 = tile(odd);
    // The notification carries the tile's own id, so a mismatch between the two is not what keeps
    // the portrait out.
    center.postNotification(QStringLiteral("NOTIFICATION_User_Portrait_Update"), QStringLiteral("../1008"));
    QVERIFY(!t3->userLogoImage()->hasPicture());
}

void tst_WaterfallTiles::screenshots()
{
    FeedZorv::instance()->setUserId(QStringLiteral("1001"), QStringLiteral("s"));
    // The factory lays out for the same rectangle that the pages below are given, so the frames it
    // computes fit the page widgets.
    CompoundedListingFactory factory(QRect(0, 80, 1024, 600));
    // A fixed seed gives the same arrangement in each run. The shared pointer keeps the generator
    // alive for as long as the source is held, and lets the lambda advance it without being
    // mutable.
    auto seed = std::make_shared<std::mt19937>(11);
    factory.modelSelector()->setRandomSource([seed] { return quint32((*seed)()); });
    auto wide = file(QStringLiteral("海边日落.jpg"), files->thumbUrl(QStringLiteral("wide.png")));
    // The layout learns the thumbnail's proportions from these two fields before anything is
    // downloaded, so they are set to match the picture on the server.
    wide->mThumbWidth = 900;
    wide->mThumbHeight = 400;
    auto tall = file(QStringLiteral("山间小路.jpg"), files->thumbUrl(QStringLiteral("tall.png")));
    tall->mThumbWidth = 400;
    tall->mThumbHeight = 900;
    tall->mFromType = 1;
    tall->mFromFolderNodeName = QStringLiteral("小波的收藏");
    tall->mLastModified = kNow.addSecs(-120);
    auto video = file(QStringLiteral("周末旅行.mp4"));
    video->mUploadFromType = 2;
    video->mLastModified = kNow.addSecs(-2 * 86400);
    auto doc = file(QStringLiteral("读书笔记.pdf"));
    doc->mDesc = QString();
    doc->mLastModified = kNow.addSecs(-10 * 86400);
    auto collected = file(QStringLiteral("剪报.jpg"));
    collected->mUploadFromType = 7;
    collected->mPageUrl = QStringLiteral("http://www.example.com/news");
    auto withheld = std::make_shared<IlegalFileItem>();
    // Six items may be spread over more than one page, depending on the arrangement. The tiles are
    // therefore summed over all pages and compared with the totals of five files and one withheld
    // item.
    QList<ZorvPagingViewItemFactory::Item> items{withheld, wide, tall, video, doc, collected};
    factory.staticOnGetItems(0, items);
    int fileTiles = 0;
    int withheldTiles = 0;
    for (quint32 p = 1; p <= factory.getTotalPageNum(); ++p) {
        QWidget *page = factory.getPageWithPageNo(p);
        // Changing a widget's parent hides it, so show() has to come after this.
        page->setParent(host.get());
        page->setGeometry(0, 80, 1024, 600);
        page->show();
        const auto tiles = page->findChildren<CompoundedListingFileView *>();
        // Waits until no tile is loading, so the shot shows pictures and no spinners. A page
        // without file tiles passes at once, since all_of is true for an empty list.
        QTRY_VERIFY(std::all_of(tiles.cbegin(), tiles.cend(),
                                [](CompoundedListingFileView *t) { return !t->imageLoadingActivity(); }));
        fileTiles += int(tiles.size());
        withheldTiles += int(page->findChildren<IlegalFileView *>().size());
        saveScreen(host.get(), QStringLiteral("waterfall-page%1.png").arg(p));
        delete page;
    }
    QCOMPARE(fileTiles, 5);
    QCOMPARE(withheldTiles, 1);

    // The start page's picture strip and a second page of files.
    QList<ZorvPagingViewItemFactory::Item> pictures;
    for (const char *n : {"wide.png", "tall.png", "square.png", "wide.png", "square.png", "tall.png"})
        pictures << std::make_shared<PopularItemData>(file(QStringLiteral("p.jpg"), files->thumbUrl(QString::fromLatin1(n))));
    // Page 1 is asked for again below and now holds picture tiles, so the new list takes the place
    // of the former one.
    factory.staticOnGetItems(0, pictures);
    QWidget *strip = factory.getPageWithPageNo(1);
    strip->setParent(host.get());
    strip->setGeometry(0, 80, 1024, 600);
    strip->show();
    auto allShown = [strip] {
        const auto tiles = strip->findChildren<CompoundedListingImageView *>();
        // The test for emptiness is needed because all_of is true for an empty list, and the wait
        // would then end on a page without tiles.
        return !tiles.isEmpty()
            && std::all_of(tiles.cbegin(), tiles.cend(), [](CompoundedListingImageView *t) { return t->imageView()->hasPicture(); });
    };
    QTRY_VERIFY(allShown());
    saveScreen(host.get(), QStringLiteral("waterfall-pictures.png"));
    delete strip;

    // Favourites marks in the user's own favourites room.
    ZorvUIManager::showViewControllerWithNavigationController(new UserFavoriteRoom(QStringLiteral("1001")), false);
    QList<ZorvPagingViewItemFactory::Item> likes;
    // Statuses 3 and 5 give the two kinds of mark and need no thumbnail; status 0 gives an
    // ordinary tile with its picture.
    for (int status : {3, 5, 0}) {
        auto f = file(QStringLiteral("喜欢的文件.jpg"), status ? QString() : files->thumbUrl(QStringLiteral("square.png")));
        f->mFileStatus = status;
        likes << f;
    }
    factory.staticOnGetItems(0, likes);
    QWidget *fav = factory.getPageWithPageNo(1);
    fav->setParent(host.get());
    fav->setGeometry(0, 80, 1024, 600);
    fav->show();
    // Waits for the download centre as a whole to run out of thumbnail work, whichever tile asked
    // for it.
    QTRY_COMPARE(QFDownloadCenter::defaultCenter()->thumbWorkTaskNum(), 0u);
    saveScreen(host.get(), QStringLiteral("waterfall-favourites.png"));
    delete fav;

    // The two empty-list panels.
    auto *empty = new promotedView(QRect(0, 53, 1024, 600), QStringLiteral("你还没有喜欢的文件，去大家都喜欢看看吧"), host.get());
    empty->show();
    saveScreen(host.get(), QStringLiteral("emptylist-picture.png"));
    // Deleted before the next panel is made, which takes the same rectangle, so that each shot
    // shows one panel alone.
    delete empty;
    auto *message = promotedView::createWithMessagePicture(QRect(0, 53, 1024, 600), QStringLiteral("暂无消息"), host.get());
    message->show();
    saveScreen(host.get(), QStringLiteral("emptylist-message.png"));
    delete message;
}

QTEST_MAIN(tst_WaterfallTiles)
#include "tst_waterfalltiles.moc"
