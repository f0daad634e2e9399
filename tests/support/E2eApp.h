#pragma once

// FilePreviewController.h holds a QPointer of the indicator, declared only.
#include "ZorvActivityIndicatorView.h"

#include "CommentView.h"
#include "CommentViewController.h"
#include "CommentWriteView.h"
#include "File.h"
#include "FileList.h"
#include "FilePreview.h"
#include "FilePreviewController.h"
#include "ModalViewController.h"
#include "ServiceProcess.h"
#include "SignInScreenFixture.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvModalViewManager.h"
#include "ZorvTextView.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

// The program against the zorv-service executable: its own data folder, the service on a free
// port with the client pointed at it, short animations, secrets kept in memory, nothing remembered.
// Stopping it closes the program before the service.
struct E2eApp {
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<ServiceProcess> service;
    std::unique_ptr<SignInTest::App> app;

    struct Options {
        // The client's uploads pointed at the service's upload host.
        bool uploadHost = false;
        // Short animations; requests keep a time-out of seconds on a busy machine.
        double timeScale = 0.2;
        // The file page's first-use guide already seen, so that it covers no viewer.
        bool filePageGuideSeen = false;
        // The program launched at once; a test that sets more up first calls launch() itself.
        bool launch = true;
    };

    // Starts the service, prepares the client for it and launches the program; empty, or what failed.
    QString start(const Options &options)
    {
        env = std::make_unique<TestEnv>();
        if (!ServiceProcess::built())
            return QStringLiteral("not built: ") + ServiceProcess::executable();
        service = std::make_unique<ServiceProcess>();
        if (!service->start())
            return QStringLiteral("the service did not start");
        env->pointServiceAt(service->port());
        if (options.uploadHost)
            env->pointUploadsAt(service->uploadPort());
        ZorvTimeScale::setFactor(options.timeScale);
        QFRememberedLogin::setSecretStore(std::make_shared<MemorySecretStore>());
        SignInTest::resetSession();
        if (options.filePageGuideSeen)
            ZorvFileSystemUtility::persistString(FilePreviewController::kGuideKey, FilePreviewController::kGuideKey);
        if (options.launch && !launch())
            return QStringLiteral("the program did not launch");
        return {};
    }
    QString start() { return start(Options{}); }

    // The photo library and the photo album as the folders "photos" (made here) and "album" of `dir`; the
    // library's folder, for the test to fill before the program launches.
    QString useLibraryIn(const QTemporaryDir &dir)
    {
        const QString photos = dir.filePath(QStringLiteral("photos"));
        QDir().mkpath(photos);
        env->setSetting(QStringLiteral("library/photos"), photos);
        env->setSetting(QStringLiteral("library/album"), dir.filePath(QStringLiteral("album")));
        return photos;
    }

    // Launches the program with its window active.
    bool launch()
    {
        app = std::make_unique<SignInTest::App>();
        return app->launch();
    }

    // Signs in on the sign-in form as a user would; true when the sign-in finished.
    bool signIn(const QString &account, const QString &password, int timeout = 20000)
    {
        using namespace SignInTest;
        app->nav()->finishTransition();
        LoginViewController *login = app->startPage()->loginController();
        if (ZorvUIManager::getNavigationControllerTopViewController() != login)
            app->showSignIn();
        LoginView *form = login->loginView();
        NotificationSpy finished(LoginViewController::kLoginFinishNotification);
        typeInto(form->userTxtFld(), account);
        pressReturn(form->userTxtFld());
        typeText(form->pwdTxtFld(), password);
        pressReturn(form->pwdTxtFld());
        return QTest::qWaitFor([&] { return finished.count() == 1; }, timeout) && QFSystem::isLoged();
    }

    // The program closed, the user gone, the service stopped.
    void stop()
    {
        app.reset();
        QFSystem::setUser(nullptr);
        service.reset();
    }

    // What the service has logged so far (its standard error).
    QString serviceLog()
    {
        if (service)
            mServiceErr += service->process.readAllStandardError();
        return QString::fromUtf8(mServiceErr);
    }

    // A folder's listing through the client, as a room asks for it; none when it did not come.
    static std::shared_ptr<FileList> listing(const QString &owner, const QString &folder)
    {
        struct Listing : FileListener {
            std::shared_ptr<FileList> list;
            bool done = false;
            void getUserFileListRet(const std::shared_ptr<FileList> &l, qint32, void *) override
            {
                list = l;
                done = true;
            }
        } l;
        if (FeedZorv::instance()->getUserFileList(owner, folder, nullptr, &l) != 0)
            return nullptr;
        if (!QTest::qWaitFor([&] { return l.done; }, 10000))
            return nullptr;
        return l.list;
    }

    // A file of a folder's listing with its owner set; none when the folder lacks it.
    static std::shared_ptr<File> listed(const QString &owner, const QString &folder, const QString &name)
    {
        const auto list = listing(owner, folder);
        for (const auto &f : list ? list->mList : QList<std::shared_ptr<File>>()) {
            if (f->mName == name) {
                f->mUserId = owner;
                return f;
            }
        }
        return nullptr;
    }

    // The file page of a file, pushed as a tile opens it.
    FilePreviewController *openAsATile(const std::shared_ptr<File> &f)
    {
        auto *page = new FilePreviewController;
        page->launchWithFileItem(f);
        ZorvUIManager::showViewControllerWithNavigationController(page, false);
        app->nav()->finishTransition();
        return page;
    }

    // Writes `text` in the file page's comment panel with a click and keys, once the panel has loaded
    // the comments of node `nodeId`: the writer opens as the one dialog and sends it. `before` is
    // the panel's count of comments ahead of the send, for the caller to check the panel against.
    static void writeComment(FilePreview *panel, const QString &nodeId, const QString &text, qsizetype *before)
    {
        CommentView *comments = panel->commentController()->commentView();
        QTRY_COMPARE_WITH_TIMEOUT(comments->nodeId(), nodeId, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!comments->indicator(), 20000);
        *before = comments->itemList().size();
        QTest::mouseClick(panel->addCommentBtn(), Qt::LeftButton);
        QCOMPARE(ZorvModalViewManager::instance()->presentedDialogs().size(), 1);
        auto *writer = ZorvModalViewManager::instance()->presentedDialogs().first()->view()->findChild<CommentWriteView *>();
        QVERIFY(writer);
        SignInTest::typeText(writer->textView(), text);
        QTest::mouseClick(writer->sendButton(), Qt::LeftButton);
    }

private:
    QByteArray mServiceErr;
};
