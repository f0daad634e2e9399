/*
 * Sets up the root view with the start page inside it and reacts to the upload queue it creates on
 * demand. Callbacks from the queue may arrive on another thread; those that act are posted again
 * to this object's thread first.
 */
#include "ViewController.h"

#include "QMUserCenterManager.h"
#include "StartPageViewController.h"
#include "ZorvUIManager.h"
#include "ZorvWindow.h"

#include <QThread>

ViewController::ViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

void ViewController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("rootView"));
    v->setGeometry(ZorvScreen::mainScreenBounds());
    setView(v);
}

void ViewController::viewDidLoad()
{
    mStartPage = new StartPageViewController(this);
    mStartPage->setNeedAutoLogin(true);
    QWidget *page = mStartPage->view();
    page->setParent(view());
    // QWidget::setParent hides the widget, so it has to be shown afterwards.
    page->show();
}

void ViewController::viewWillAppear(bool animated)
{
    ZorvViewController::viewWillAppear(animated);
    // The start page is embedded by hand, so the event is passed on to it; before viewDidLoad
    // there is none.
    if (mStartPage)
        mStartPage->viewWillAppear(animated);
}

QFUploadManager *ViewController::getGlobalUploadManager()
{
    // The caller gets a plain pointer; the queue stays owned here and lives no longer than this
    // controller.
    if (!mGlobalUploadManager) {
        mGlobalUploadManager = std::make_unique<QFUploadManager>();
        mGlobalUploadManager->setDelegate(this);
    }
    return mGlobalUploadManager.get();
}

void ViewController::uploadEnd(const QString &localPath, const QString &remotePath, const QString &topicNodeID)
{
    if (QThread::currentThread() != thread()) {
        // The strings are captured by value because the references may be gone when the call runs.
        // Qt drops the queued call if this object is destroyed first.
        QMetaObject::invokeMethod(this, [this, localPath, remotePath, topicNodeID]() {
            uploadEnd(localPath, remotePath, topicNodeID);
        }, Qt::QueuedConnection);
        return;
    }
    QMUserCenterManager::instance()->refreshUserSpace();
}

void ViewController::uploadFail(const QString &, const QString &, qint32, const QString &)
{
    // Failures are shown by the upload list.
}

void ViewController::uploadFinished(qint32 result)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, result]() { uploadFinished(result); }, Qt::QueuedConnection);
        return;
    }
    // Other results show no hint.
    if (result == 0)
        ZorvUIManager::showHintAtCenter(QStringLiteral("上传任务已完成"), kFinishedHintSeconds);
}
