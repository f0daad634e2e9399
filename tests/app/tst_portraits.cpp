// Every place that shows a user's portrait: the silhouette until a portrait comes, kept when none comes.
#include "CompoundedListingFileView.h"
#include "FansFollower.h"
#include "FileInfoView.h"
#include "FileManager.h"
#include "Follower.h"
#include "FollowerList.h"
#include "GuestbookView.h"
#include "Message.h"
#include "MessageCell.h"
#include "ModelFrameInfo.h"
#include "PortraitImageView.h"
#include "RecommandUser.h"
#include "TileHost.h"
#include "UserItemView.h"
#include "UserPortraitView.h"
#include "WfFile.h"
#include "ZorvNotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>
#include <functional>

namespace {
// Builds a place in `host` showing the portrait of `userId` and returns the portrait's view.
using Place = std::function<QWidget *(QWidget *host, const QString &userId)>;

// UserItemView::create() is called with a FansFollower here and with a RecommandUser in
// similarUserTile(), so the two rows cover both kinds of record. The id set before the call
// decides whose portrait is shown.
QWidget *fanTile(QWidget *host, const QString &userId)
{
    auto fan = std::make_shared<FansFollower>();
    fan->mUserId = userId;
    fan->mNickName = QStringLiteral("小波");
    auto *tile = UserItemView::create(fan, true, host);
    tile->show();
    return tile->mPortraitImage();
}

QWidget *similarUserTile(QWidget *host, const QString &userId)
{
    auto user = std::make_shared<RecommandUser>();
    user->mUserId = userId;
    user->mNickName = QStringLiteral("爱丽丝");
    user->mSimilarity = 0.42f;
    auto *tile = UserItemView::create(user, true, host);
    tile->show();
    return tile->mPortraitImage();
}

// The portrait belongs to the message's userID; the nickname and node name only fill in the rest
// of the cell.
QWidget *messageCell(QWidget *host, const QString &userId)
{
    auto message = std::make_shared<Message>();
    message->msgType = 1;
    message->userID = userId;
    message->nickname = QStringLiteral("小波");
    message->nodeName = QStringLiteral("旅行照片");
    auto *cell = new MessageCell(message, nullptr, host);
    cell->show();
    return cell->mUserLogoImage();
}

// The portrait in the tile is that of the file's operator, so `userId` goes into mOperatorUserId.
QWidget *waterfallTile(QWidget *host, const QString &userId)
{
    auto file = std::make_shared<WfFile>();
    file->mName = QStringLiteral("海边日落.jpg");
    file->mOperatorUserId = userId;
    file->mOperatorNickName = QStringLiteral("小波");
    file->mFolderNodeName = QStringLiteral("旅行照片");
    auto frame = std::make_shared<ModelFrameInfo>(QRectF(7, 7, 327, 286));
    auto *tile = new CompoundedListingFileView(frame, file, host);
    tile->show();
    return tile->userLogoImage();
}

QWidget *guestbookFollower(QWidget *host, const QString &userId)
{
    auto *book = new GuestbookView(QRect(28, 80, 968, 586), host);
    book->show();
    auto follower = std::make_shared<Follower>();
    follower->mFollower = userId;
    follower->mFollowerNickName = QStringLiteral("小波");
    auto list = std::make_shared<FollowerList>();
    list->mList << follower;
    // The answer of the view's first request.
    book->getFolderFollListRet(list, 0, reinterpret_cast<void *>(quintptr(1)));
    // The list above is passed straight to the view's answer handler, without waiting for a
    // server. The lookup comes after it, because that answer is what brings the follower whose
    // view is wanted.
    return book->followerView(userId);
}

// The caller supplies the portrait's path here, and it may name a file that does not exist yet;
// the view must then show the silhouette.
QWidget *filePageUploader(QWidget *host, const QString &userId)
{
    auto *info = new FileInfoView(QRect(28, 95, 263, 336), host);
    info->show();
    info->setUserImageWithPath(FileManager::manager().getUserIconPath(userId), userId);
    return info->userImageView();
}

// The view gets the id and the path in separate calls, both derived from the same user.
QWidget *portraitView(QWidget *host, const QString &userId)
{
    auto *view = new UserPortraitView(QRect(100, 100, 48, 48), host);
    view->setUserId(userId);
    view->setImageWithContentsOfFile(FileManager::manager().getUserIconPath(userId));
    view->show();
    return view;
}

// Writes `bytes` as they are when given, otherwise a plain 60 x 60 picture, replacing whatever was
// stored for the user. QVERIFY returns only from this helper: a failure is recorded, but the
// calling test runs on.
void savePortrait(const QString &userId, const QByteArray &bytes = {})
{
    const QString path = FileManager::manager().getUserIconPath(userId);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!bytes.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    QImage face(60, 60, QImage::Format_RGB32);
    face.fill(QColor(0x2a, 0x8a, 0x8a));
    // The format is named outright, so it does not depend on the suffix of the path.
    QVERIFY(face.save(path, "PNG"));
}
} // namespace

// Lets QTest::addColumn and QFETCH carry a Place as a column value. It has to stand at global
// scope and ahead of those uses.
Q_DECLARE_METATYPE(Place)

class tst_Portraits : public QObject, protected TileHost
{
    Q_OBJECT
private slots:
    void initTestCase() { startTiles(); }
    // QtTest runs init() and cleanup() around each data row, so every place is built in a fresh
    // host.
    void init() { openHost(QColor(230, 230, 230)); }
    void cleanup() { closeHost(); }
    void cleanupTestCase() { endTiles(); }
    void placeholderUntilAPortraitComes_data();
    void placeholderUntilAPortraitComes();
    void storedPortraitShowsAtOnce_data();
    void storedPortraitShowsAtOnce();

private:
    // Kept out of the slots, since QtTest would otherwise run it as a test of its own.
    void places();
};

// The rows are shared by both tests. `told` says whether placeholderUntilAPortraitComes() goes on
// to post notifications to the place; storedPortraitShowsAtOnce() does not read it.
void tst_Portraits::places()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<bool>("told");
    QTest::newRow("fan tile") << Place(fanTile) << true;
    QTest::newRow("similar user tile") << Place(similarUserTile) << true;
    QTest::newRow("message cell") << Place(messageCell) << true;
    QTest::newRow("waterfall tile") << Place(waterfallTile) << true;
    QTest::newRow("guestbook follower") << Place(guestbookFollower) << true;
    QTest::newRow("file page uploader") << Place(filePageUploader) << false;
    QTest::newRow("portrait view") << Place(portraitView) << false;
}

void tst_Portraits::placeholderUntilAPortraitComes_data()
{
    places();
}

// Without a portrait the place draws the silhouette; a portrait notification with nothing stored, or
// with a file that is no picture, keeps it; the portrait once stored and told replaces it.
void tst_Portraits::placeholderUntilAPortraitComes()
{
    QFETCH(Place, place);
    QFETCH(bool, told);
    static int serial = 0;
    // Each row gets its own user, 99101, 99102 and so on, because a portrait stored for one row
    // would otherwise show in the next. The other test counts from 99201, so the seven rows of
    // each do not meet.
    const QString userId = QString::number(99100 + ++serial);
    QWidget *view = place(host.get(), userId);
    // Checked before the cast, since the failure message below calls metaObject() on the view.
    QVERIFY(view);
    auto *portrait = qobject_cast<PortraitImageView *>(view);
    QVERIFY2(portrait, view->metaObject()->className());
    QVERIFY(portrait->isVisible());
    QVERIFY(portrait->showsPlaceholder());
    // Grabbing paints the host at once, so the silhouette is checked again after the place has
    // really been drawn.
    host->grab();
    QVERIFY(portrait->showsPlaceholder());
    if (!told)
        return;
    auto &center = ZorvNotificationCenter::defaultCenter();
    center.postNotification(QStringLiteral("NOTIFICATION_User_Portrait_Update"), userId);
    host->grab();
    QVERIFY(portrait->showsPlaceholder());
    // The bytes start like a GIF but hold no picture, so a file exists and yet cannot be decoded.
    savePortrait(userId, QByteArrayLiteral("GIF89a broken"));
    center.postNotification(QStringLiteral("NOTIFICATION_User_Portrait_Update"), userId);
    host->grab();
    QVERIFY(portrait->showsPlaceholder());
    // Overwrites the broken file with a real picture; the same notification must now bring it up.
    savePortrait(userId);
    center.postNotification(QStringLiteral("NOTIFICATION_User_Portrait_Update"), userId);
    // Each retry grabs the host anew, so the place is repainted until the picture is ready. The
    // extra parentheses keep the comma from splitting the macro's argument.
    QTRY_VERIFY((host->grab(), !portrait->showsPlaceholder()));
}

void tst_Portraits::storedPortraitShowsAtOnce_data()
{
    places();
}

// A portrait already stored is drawn instead of the silhouette once it is decoded.
void tst_Portraits::storedPortraitShowsAtOnce()
{
    QFETCH(Place, place);
    static int serial = 0;
    const QString userId = QString::number(99200 + ++serial);
    // Stored before the place is built, and no notification follows: the place has to find the
    // file by itself.
    savePortrait(userId);
    QWidget *view = place(host.get(), userId);
    auto *portrait = qobject_cast<PortraitImageView *>(view);
    // Also covers a place that returned null, because qobject_cast passes null through.
    QVERIFY(portrait);
    QTRY_VERIFY((host->grab(), !portrait->showsPlaceholder()));
}

QTEST_MAIN(tst_Portraits)
#include "tst_portraits.moc"
