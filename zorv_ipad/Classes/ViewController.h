#pragma once

#include "QFUploadManager.h"
#include "StartPageViewController.h"
#include "ZorvViewController.h"

#include <QPointer>
#include <memory>



// The root of the navigation stack: its view hosts the start page. It owns the one upload queue and
// is its delegate; its reactions to the queue run on the main thread.
class ViewController : public ZorvViewController, public UploadManagerDelegate
{
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);

    StartPageViewController *startPage() const { return mStartPage; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The upload queue, made on first use with this controller as its delegate.
    QFUploadManager *getGlobalUploadManager();

    // UploadManagerDelegate
    void uploadEnd(const QString &localPath, const QString &remotePath, const QString &topicNodeID) override;
    void uploadFail(const QString &localPath, const QString &remotePath, qint32 errorCode,
                    const QString &topicNodeID) override;
    void uploadFinished(qint32 result) override;

    static constexpr double kFinishedHintSeconds = 1.5;

private:
    QPointer<StartPageViewController> mStartPage;
    std::unique_ptr<QFUploadManager> mGlobalUploadManager;
};
