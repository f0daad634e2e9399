#pragma once

#include "DownloadProgressView.h"
#include "File.h"
#include "FileConsumer.h"
#include "FileConsumerHost.h"
#include "FileList.h"
#include "ModelFixture.h"
#include "QFImageAlbum.h"
#include "QFImageAlbumCell.h"
#include "ZorvApplication.h"
#include "ZorvReachability.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"
#include "zorv_ipadAppDelegate.h"

#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QPair>
#include <functional>
#include <memory>

// A file page that records what its viewer asks of it: spinner starts and stops, progress, pages,
// refreshes.
class RecordingHost : public QObject, public FileConsumerHost
{
public:
    QWidget page; // the file page's ground, under the viewer area (declared first: it outlives the area)
    QWidget area;
    DownloadProgressView panel{QRect(234, 219, 228, 209), &area};
    int waiting = 0; // spinner starts since it last stopped
    int waitingStopped = 0;
    int refreshed = 0;
    QList<QPair<quint64, quint64>> progress;
    QList<QPair<int, int>> pages; // (current, total), as the page bar shows them

    RecordingHost() { panel.hide(); }
    void addWaitingView() override { ++waiting; }
    void addWaitingViewOver(const QWidget *) override { ++waiting; }
    void removeWaitingView() override
    {
        waiting = 0;
        ++waitingStopped;
    }
    DownloadProgressView *progressView() override { return &panel; }
    // As the file page does: the progress over the viewer.
    void setProgress(quint64 done, quint64 total) override
    {
        progress.append({done, total});
        panel.setProgress(done, total);
        panel.raise();
    }
    void setCurrentPage(qint32 current, qint32 total) override { pages.append({current, total}); }
    void refreshFileInfo() override { ++refreshed; }
    FileConsumer *consumer() const override { return nullptr; }
    std::shared_ptr<FileDetail> fileDetail() const override { return nullptr; }
    std::shared_ptr<File> originFileItem() const override { return nullptr; }
    bool haveTopicAuth() const override { return false; }
    FilePreview *filePreview() const override { return nullptr; }
};

// A viewer as the file page hosts it, in the viewer area (301, 75, 695, 656) of the window.
template <class Viewer>
struct ViewerPage {
    RecordingHost host;
    std::unique_ptr<Viewer> viewer = std::make_unique<Viewer>();

    // `prepare` runs between the file and the host, as the file page asks a picture's folder there.
    explicit ViewerPage(const std::shared_ptr<File> &file, const std::function<void(Viewer &)> &prepare = {})
    {
        // In the screen on show, as the file page is: a screen pushed over it (a viewer's full
        // screen) covers it. A plain page fills the screen, so that nothing of the screen below shows
        // beside the viewer.
        ZorvViewController *screen = ZorvUIManager::getNavigationControllerTopViewController();
        QWidget *under = screen ? screen->view() : ZorvApplication::delegate()->window();
        host.page.setParent(under);
        host.page.setGeometry(under->rect());
        host.page.setStyleSheet("background: #e8ecf1;");
        host.page.show();
        host.area.setParent(&host.page);
        host.area.setGeometry(301, 75, 695, 656);
        host.area.setStyleSheet("background: white;"); // the file page's viewer area, which its viewer inherits
        host.area.show();
        viewer->setFileItem(file);
        if (prepare)
            prepare(*viewer);
        viewer->setController(&host);
        QWidget *v = viewer->view();
        v->setParent(&host.area);
        v->move(v->pos() - QPoint(301, 75));
        v->show();
    }
};

// A file as its folder's listing gives it, with its owner set; none when the folder lacks it.
inline std::shared_ptr<File> listedFile(ModelFixture &fx, const QString &owner, const QString &folder, const QString &name)
{
    const auto list = FileList::createFileListFromDictionary(
        fx.get("/file/getUserFileList?onlyjson=1", {{"userId", owner}, {"path", folder}}));
    for (const auto &f : list ? list->mList : QList<std::shared_ptr<File>>()) {
        if (f->mName == name) {
            f->mUserId = owner;
            return f;
        }
    }
    return nullptr;
}

// The stand-in with a model, the client launched once on it for the whole test with bob signed in.
// A viewer test derives from it beside QObject and calls startViewers, beginViewerCase and
// endViewers from its initTestCase, init and cleanupTestCase.
class ViewerSession
{
protected:
    std::unique_ptr<ModelFixture> fx;
    std::unique_ptr<zorv_ipadAppDelegate> app;
    ModelFixture::Session bob;

    // Once per executable: the stand-in seeded with `model`, short timers, the network up, the client
    // launched and bob signed in.
    void startViewers(const QByteArray &model = ModelFixture::sample("model.json"))
    {
        fx = std::make_unique<ModelFixture>(ModelFixture::sample("accounts.json"), model);
        ZorvTimeScale::setFactor(0.05);
        ZorvReachability::setSimulatedStatus(1);
        app = std::make_unique<zorv_ipadAppDelegate>();
        QVERIFY(ZorvApplication::launch(app.get()));
        bob = fx->signIn("bob@zorv.test", "bob-1002");
        QVERIFY(!bob.userId.isEmpty());
    }
    // Before each case: no faults, bob's session.
    void beginViewerCase()
    {
        fx->server.clearFaults();
        ModelFixture::use(bob);
    }
    // Once at the end: the client gone.
    void endViewers()
    {
        app.reset();
        ZorvApplication::reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::shared_ptr<File> listed(const QString &owner, const QString &folder, const QString &name)
    {
        return listedFile(*fx, owner, folder, name);
    }
};

// The page of an album on show, when it is built.
inline QFImageAlbumCell *shownCell(QFImageAlbum *album)
{
    for (QFImageAlbumCell *c : album->visiblePages())
        if (int(c->index()) == album->curIndex())
            return c;
    return nullptr;
}

// A visible label of the window shows the text.
inline bool windowShows(const QString &text)
{
    for (QLabel *l : ZorvApplication::delegate()->window()->findChildren<QLabel *>())
        if (l->text() == text && l->isVisible())
            return true;
    return false;
}
