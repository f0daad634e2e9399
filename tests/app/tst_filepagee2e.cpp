/*
 * Walks through one long session in which a user signs in and opens a picture, a text file, a PDF
 * and a file without a viewer, one after the other. The steps share the app held by mE2e and
 * depend on their order: sign-in comes first, and each page is left with its back button before
 * the next file is opened. For each file the test waits until the page is shown, casts the page's
 * consumer to the expected viewer and works that viewer with clicks and drags. Waits of up to 20
 * seconds cover steps that depend on the service.
 */
#include "DismissalsDone.h"
#include "ZorvActivityIndicatorView.h"
#include "ClickUnder.h"
#include "E2eApp.h"

#include "Comment.h"
#include "CommentView.h"
#include "CommentViewController.h"
#include "CommentWriteView.h"
#include "File.h"
#include "FileInfoView.h"
#include "FileList.h"
#include "FilePreview.h"
#include "FilePreviewController.h"
#include "QFDownloadCenter.h"
#include "DocConsumer.h"
#include "PhotoConsumer.h"
#include "QFImageAlbumCell.h"
#include "TxtConsumer.h"
#include "UnknowConsumer.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvToolbar.h"
#include "UnknowFileView.h"
#include "ModalViewController.h"
#include "ZorvModalViewManager.h"
#include "ZorvTextView.h"

#include "ZorvFileSystemUtility.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>

using namespace SignInTest;

// The file page against the zorv-service executable, from the sign-in form on, with clicks.
class tst_FilePageEndToEnd : public QObject
{
    Q_OBJECT
    E2eApp mE2e;
    // A reference to the pointer inside mE2e, so it follows whatever app is set there. mE2e has to
    // be declared first, because members are initialised in the order of declaration.
    std::unique_ptr<App> &mApp = mE2e.app;

    static std::shared_ptr<File> listed(const QString &owner, const QString &folder, const QString &name)
    {
        return E2eApp::listed(owner, folder, name);
    }
    FilePreviewController *openAsATile(const std::shared_ptr<File> &f) { return mE2e.openAsATile(f); }

private Q_SLOTS:
    void initTestCase()
    {
        // start() reports a problem as text and success as an empty string, so the text can serve
        // directly as the failure message. Options not named here keep their defaults.
        const QString failed = mE2e.start({.filePageGuideSeen = true});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanupTestCase() { mE2e.stop(); }

    void signInOpenLikeAndCache()
    {
        // Sign in on the form.
        QVERIFY(mE2e.signIn(QStringLiteral("bob@zorv.test"), QStringLiteral("bob-1002")));

        // Another user's picture: owner, counts, like.
        auto picture = listed("1001", "/旅行照片/", QStringLiteral("雪山.jpg"));
        QVERIFY(picture);
        FilePreviewController *page = openAsATile(picture);
        // Comparing as int lets a failed check print both values, whether or not the enum has a
        // printable form.
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        FilePreview *panel = page->filePreview();
        FileInfoView *info = panel->infoView();
        // The page can be shown before the owner's name has arrived, so the labels get waits of
        // their own.
        QTRY_COMPARE_WITH_TIMEOUT(info->userNameLabel()->text(), QStringLiteral("爱丽丝"), 20000);
        // The like count has to start at 0, since the click below is expected to turn it into
        // exactly 1.
        QTRY_COMPARE(info->likeLabel()->text(), QStringLiteral("0次"));
        QCOMPARE(info->topicButton()->title(), QStringLiteral("旅行照片"));
        QTRY_VERIFY(panel->likeBtn()->isVisible());
        dismissalsDone();
        QTest::mouseClick(panel->likeBtn(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(info->likeLabel()->text(), QStringLiteral("1次"), 20000);

        // A comment written on the page comes first in its panel.
        CommentView *comments = panel->commentController()->commentView();
        // writeComment() stores the number of comments before the new one here, so the check below
        // does not depend on how many there already were.
        qsizetype before = 0;
        E2eApp::writeComment(panel, picture->mNodeId, QStringLiteral("雪山好美"), &before);
        // A failed check inside the helper only leaves the helper. Without this return the test
        // would go on with a comment that was not written.
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(comments->itemList().size(), before + 1, 20000);
        QCOMPARE(comments->itemList().first().as<Comment>()->mContent, QStringLiteral("雪山好美"));
        QCOMPARE(comments->itemList().first().as<Comment>()->mUserId, QStringLiteral("1002"));
        // The picture viewer: the folder's pictures, a slide to the next, full screen and back.
        auto *photos = dynamic_cast<PhotoConsumer *>(page->consumer());
        QVERIFY(photos);
        QFImageAlbum *album = photos->imageAlbum();
        QTRY_VERIFY_WITH_TIMEOUT(album->imageCount() > 1, 20000);
        // Looks for the current picture among the visible pages and asks whether its image is
        // loaded. It is false while no visible page has the current index.
        const auto shownLoaded = [album] {
            for (QFImageAlbumCell *c : album->visiblePages())
                if (int(c->index()) == album->curIndex())
                    return c->isSuccessLoadImage();
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownLoaded(), 20000);
        const int first = album->curIndex();
        // The opened picture may be the last in the folder, so the direction depends on its place.
        // With 3 pictures and index 2, 3 < 3 is false: the drag runs from x = 100 to 500 and leads
        // back to index 1.
        const bool forward = first + 1 < int(album->imageCount());
        dismissalsDone();
        ZorvScrollViewDriver::drag(album->pagingScrollView(), QPoint(forward ? 500 : 100, 200),
                                   QPoint(forward ? 100 : 500, 200));
        QTRY_COMPARE(album->curIndex(), forward ? first + 1 : first - 1);
        QTRY_VERIFY_WITH_TIMEOUT(shownLoaded(), 20000);
        clickUnder(album->pagingScrollView(), QPoint(300, 200));
        QVERIFY(album->isFullScreen());
        dismissalsDone();
        QTest::mouseClick(album->buttonItem()->button(), Qt::LeftButton);
        QVERIFY(!album->isFullScreen());
        dismissalsDone();
        QTest::mouseClick(panel->backButton(), Qt::LeftButton);
        // Going back starts a transition; finishing it here lets the next file be opened from a
        // settled page.
        mApp->nav()->finishTransition();

        // A text file: downloaded and shown whole, then opened again from the cache, paged.
        auto text = listed("1002", "/美食/", QStringLiteral("菜谱.txt"));
        QVERIFY(text);
        // Removes any cached copy, so the first opening has to download the file. It does not
        // matter if there was none.
        QFile::remove(QFDownloadCenter::localPathWithFile(text));
        page = openAsATile(text);
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        auto *reader = dynamic_cast<TxtConsumer *>(page->consumer());
        QVERIFY(reader);
        QTRY_VERIFY_WITH_TIMEOUT(reader->webView(), 20000);
        // The download has left its copy in the cache, so the shown text can be compared with that
        // file's bytes, read as UTF-8.
        QFile cachedText(QFDownloadCenter::localPathWithFile(text));
        QVERIFY(cachedText.open(QIODevice::ReadOnly));
        QCOMPARE(reader->webView()->toPlainText(), QString::fromUtf8(cachedText.readAll()));
        dismissalsDone();
        QTest::mouseClick(page->filePreview()->backButton(), Qt::LeftButton);
        mApp->nav()->finishTransition();
        page = openAsATile(text);
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        // The second opening made a new page, so the consumer is fetched again. This time the text
        // comes from the cache and is shown in textView() instead of webView().
        reader = dynamic_cast<TxtConsumer *>(page->consumer());
        QVERIFY(reader && reader->textView());
        QVERIFY(!reader->textView()->toPlainText().isEmpty());
        dismissalsDone();
        QTest::mouseClick(page->filePreview()->backButton(), Qt::LeftButton);
        mApp->nav()->finishTransition();

        // A PDF: its converted pages slide vertically; the switch shows the original full screen.
        auto pdf = listed("1002", "/美食/文档/", QStringLiteral("菜单说明.pdf"));
        QVERIFY(pdf);
        page = openAsATile(pdf);
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        auto *doc = dynamic_cast<DocConsumer *>(page->consumer());
        QVERIFY(doc);
        QFImageAlbum *pages = doc->imageAlbum();
        // The two converted pages arrive after the page itself is shown, so the album is empty or
        // incomplete for a while.
        QTRY_COMPARE_WITH_TIMEOUT(pages->imageCount(), 2u, 20000);
        const auto pageLoaded = [pages] {
            for (QFImageAlbumCell *c : pages->visiblePages())
                if (int(c->index()) == pages->curIndex())
                    return c->isSuccessLoadImage();
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(pageLoaded(), 20000);
        // Drags upwards by 300, from y = 400 to y = 100, which brings up the second page, index 1.
        ZorvScrollViewDriver::dragVertically(pages->pagingScrollView(), QPoint(300, 400), -300);
        QTRY_COMPARE(pages->curIndex(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(pageLoaded(), 20000);
        clickUnder(pages->pagingScrollView(), QPoint(300, 200));
        QVERIFY(pages->isFullScreen());
        if (doc->guideView())
            dismissalsDone();
            QTest::mouseClick(doc->guideView(), Qt::LeftButton, {}, QPoint(500, 400));
        dismissalsDone();
        QTest::mouseClick(pages->modeSwitchItem()->button(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(doc->inFullScreen(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(doc->webView()->status(), ZorvPdfView::Status::Ready, 20000);
        // The original document has to have as many pages as the converted album above.
        QCOMPARE(qobject_cast<QPdfView *>(doc->webView()->pageWidget())->document()->pageCount(), 2);
        dismissalsDone();
        QTest::mouseClick(doc->toolbar()->items().first()->button(), Qt::LeftButton);
        QVERIFY(!doc->inFullScreen());
        dismissalsDone();
        QTest::mouseClick(page->filePreview()->backButton(), Qt::LeftButton);
        mApp->nav()->finishTransition();

        // A file of a type without a viewer: cache it with progress, hand it on.
        QList<QUrl> handed;
        // Catches what the app would pass to the system and notes local files only. Returning true
        // reports the URL as handled.
        ZorvUrlOpener::setHandler([&](const QUrl &url, ZorvUrlOpener::Kind kind) {
            if (kind == ZorvUrlOpener::Kind::LocalFile)
                handed << url;
            return true;
        });
        auto other = listed("1002", "/美食/文档/", QStringLiteral("配方.dat"));
        QVERIFY(other);
        page = openAsATile(other);
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);
        auto *viewer = dynamic_cast<UnknowConsumer *>(page->consumer());
        QVERIFY(viewer);
        UnknowFileView *v = viewer->fileView();
        QTRY_VERIFY_WITH_TIMEOUT(v->downloadButton()->isVisible(), 20000);
        dismissalsDone();
        QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
        // The status turns to 1 within the click itself and to 2 once the file is in the cache, so
        // only the second check needs a wait.
        QCOMPARE(v->curStatus(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(v->curStatus(), 2, 20000);
        QCOMPARE(v->titleLabel()->text(), QStringLiteral("文件缓存成功！"));
        dismissalsDone();
        // The same button now has another task: with the file cached, it opens the sheet for
        // handing the file on.
        QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
        QVERIFY(v->openInSheet());
        dismissalsDone();
        QTest::mouseClick(v->openInSheet()->buttons().at(0), Qt::LeftButton);
        // The handler refers to the local list, so it is removed as soon as the click has passed
        // the file on.
        ZorvUrlOpener::setHandler({});
        QCOMPARE(handed.size(), 1);
        // The cache path may be relative while the URL holds a full one, so it is made absolute
        // before comparing.
        QCOMPARE(handed[0].toLocalFile(), QFileInfo(QFDownloadCenter::localPathWithFile(other)).absoluteFilePath());
        QFile cached(handed[0].toLocalFile());
        QVERIFY(cached.open(QIODevice::ReadOnly));
        // Compares the whole content, so a file that was cut short or only partly cached does not
        // pass.
        QCOMPARE(cached.readAll(), QByteArray("ZRV1 recipe data 0001\n"));
    }
};

QTEST_MAIN(tst_FilePageEndToEnd)
#include "tst_filepagee2e.moc"
