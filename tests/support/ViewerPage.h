#pragma once

#include "DownloadProgressView.h"
#include "File.h"
#include "FileConsumer.h"
#include "FileConsumerHost.h"
#include "FileList.h"
#include "ModelFixture.h"
#include "ZorvApplication.h"
#include "ZorvWindow.h"

#include <QList>
#include <QPair>
#include <memory>

// A file page that records what its viewer asks of it: spinner stops, progress, refreshes.
class RecordingHost : public QObject, public FileConsumerHost
{
public:
    QWidget area;
    DownloadProgressView panel{QRect(234, 219, 228, 209), &area};
    int waitingStopped = 0;
    int refreshed = 0;
    QList<QPair<quint64, quint64>> progress;

    RecordingHost() { panel.hide(); }
    void addWaitingView() override {}
    void removeWaitingView() override { ++waitingStopped; }
    DownloadProgressView *progressView() override { return &panel; }
    void setProgress(quint64 done, quint64 total) override
    {
        progress.append({done, total});
        panel.setProgress(done, total);
    }
    void setCurrentPage(qint32, qint32) override {}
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

    explicit ViewerPage(const std::shared_ptr<File> &file)
    {
        host.area.setGeometry(301, 75, 695, 656);
        host.area.setParent(ZorvApplication::delegate()->window());
        host.area.setStyleSheet("background: #6b6b6b;");
        host.area.show();
        viewer->setFileItem(file);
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
