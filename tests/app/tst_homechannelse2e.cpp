#include "E2eApp.h"

#include "Comment.h"
#include "CommentView.h"
#include "CommentViewController.h"
#include "CommentWriteView.h"
#include "CompoundedListingFactory.h"
#include "CompoundedListingFileView.h"
#include "FilePreview.h"
#include "FilePreviewController.h"
#include "HomePageViewController.h"
#include "ModalViewController.h"
#include "WfFile.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvModalViewManager.h"
#include "ZorvPagingCellView.h"
#include "ZorvPagingView.h"
#include "ZorvScrollView.h"
#include "ZorvScrollViewDriver.h"
#include "ZorvTextView.h"

#include <QSet>

using namespace SignInTest;

// The everyone-likes channel against the zorv-service executable, from the sign-in form to a
// comment on a file of the wall's third page, with clicks, swipes and keys.
class tst_HomeChannelsEndToEnd : public QObject
{
    Q_OBJECT
    E2eApp mE2e;
    std::unique_ptr<App> &mApp = mE2e.app;

    // Swipes on to the next page once it is built, as a user waits for its tiles: a swipe while the
    // last page still loads would go nowhere.
    static void pageOn(ZorvPagingView *paging)
    {
        const quint32 next = paging->currentPageNumber() + 1;
        const auto built = [paging, next] {
            auto *cell = qobject_cast<ZorvPagingCellView *>(paging->pageView(next));
            return cell && cell->pageNumber() == next;
        };
        QTRY_VERIFY_WITH_TIMEOUT(built(), 20000);
        ZorvScrollViewDriver::swipe(paging->contentView(), QPoint(900, 300), QPoint(600, 300));
        QTRY_VERIFY(!paging->contentView()->isDecelerating());
        QTRY_COMPARE(paging->currentPageNumber(), next);
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString failed = mE2e.start({.filePageGuideSeen = true});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    void cleanupTestCase() { mE2e.stop(); }

    void signInPageToTheThirdWallPageAndComment()
    {
        QVERIFY(mE2e.signIn(QStringLiteral("bob@zorv.test"), QStringLiteral("bob-1002")));

        // The start page opens the channel.
        mApp->startPage()->gotoEveryoneLike();
        mApp->nav()->finishTransition();
        auto *channel = qobject_cast<HomePageViewController *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(channel);
        ZorvPagingView *paging = channel->mPagingView();
        CompoundedListingFactory *wall = channel->compoundListingView();
        QTRY_COMPARE_WITH_TIMEOUT(wall->listItems.size(), 20, 20000);
        // Swiping on until the wall's third service page has come, each page once: no file twice.
        for (int i = 0; i < 40 && wall->listItems.size() < 60 && !QTest::currentTestFailed(); ++i)
            pageOn(paging);
        QTRY_VERIFY_WITH_TIMEOUT(wall->listItems.size() >= 60, 20000);
        QVERIFY(channel->currentPageNum() >= 4);
        QSet<QString> ids;
        for (const auto &item : wall->listItems)
            ids.insert(std::any_cast<std::shared_ptr<WfFile>>(item)->mNodeId);
        QCOMPARE(ids.size(), wall->listItems.size());

        // A tile of a page built from the third service page opens the file page.
        for (int i = 0; i < 10 && wall->firstItemOfPage(paging->currentPageNumber()) < 40 && !QTest::currentTestFailed(); ++i)
            pageOn(paging);
        QVERIFY(wall->firstItemOfPage(paging->currentPageNumber()) >= 40);
        QTRY_VERIFY(paging->pageView(paging->currentPageNumber())
                    && !paging->pageView(paging->currentPageNumber())->findChildren<CompoundedListingFileView *>().isEmpty());
        CompoundedListingFileView *tile =
            paging->pageView(paging->currentPageNumber())->findChildren<CompoundedListingFileView *>().first();
        const std::shared_ptr<WfFile> file = tile->fileInfo();
        QTest::mouseClick(tile->fileImageBkg(), Qt::LeftButton);
        mApp->nav()->finishTransition();
        auto *page = qobject_cast<FilePreviewController *>(ZorvUIManager::getNavigationControllerTopViewController());
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(int(page->state()), int(FilePreviewController::State::Shown), 20000);

        // Its comment panel: a comment posted, then listed first.
        FilePreview *panel = page->filePreview();
        CommentView *comments = panel->commentController()->commentView();
        qsizetype before = 0;
        E2eApp::writeComment(panel, file->mNodeId, QStringLiteral("第三页的好照片"), &before);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(comments->itemList().size(), before + 1, 20000);
        QCOMPARE(comments->itemList().first().as<Comment>()->mContent, QStringLiteral("第三页的好照片"));
    }
};

QTEST_MAIN(tst_HomeChannelsEndToEnd)
#include "tst_homechannelse2e.moc"
