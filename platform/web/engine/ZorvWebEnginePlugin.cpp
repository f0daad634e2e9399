#include "ZorvWebEnginePlugin.h"

#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// The program's code runs from the event loop, never inside the engine's own calls: the engine's
// signals reach it queued and its overrides hand their work on. A leak of the program's code then has
// no frame of the engine on its stack, where the leak checker's suppressions for the engine's own
// objects would hide it. What must answer at once (a navigation's verdict) only reads its argument.

// Lets through web pages only, in every frame, for every kind of navigation (typed, link, redirect,
// form, history, reload); the listener hears of each one stopped.
class FilteringPage : public QWebEnginePage
{
public:
    FilteringPage(QWebEngineProfile *profile, ZorvWebPageListener *listener, QObject *parent)
        : QWebEnginePage(profile, parent)
        , mListener(listener)
    {
    }

    // Told after the engine has finished with the request.
    void refuse(const QUrl &url)
    {
        QMetaObject::invokeMethod(
            this, [this, url] { mListener->webPageNavigationRefused(url); }, Qt::QueuedConnection);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (zorvIsWebUrl(url))
            return true;
        refuse(url);
        return false;
    }

    // No second window: the viewer shows one page.
    QWebEnginePage *createWindow(WebWindowType) override;

    // The page's console is its own business: none of it reaches the client's log.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

private:
    ZorvWebPageListener *mListener;
};

// Stands for a window that a page asks for (a link with a target, a script): its first address goes
// to the page that asked, through that page's own checks, and the stand-in goes.
class WindowCatcher : public QWebEnginePage
{
public:
    WindowCatcher(QWebEngineProfile *profile, FilteringPage *owner)
        : QWebEnginePage(profile, owner)
        , mOwner(owner)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override;

private:
    FilteringPage *mOwner;
};

QWebEnginePage *FilteringPage::createWindow(WebWindowType)
{
    return new WindowCatcher(profile(), this);
}

bool WindowCatcher::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    if (isMainFrame) {
        if (zorvIsWebUrl(url))
            QMetaObject::invokeMethod(mOwner, [owner = mOwner, url] { owner->load(url); }, Qt::QueuedConnection);
        else
            mOwner->refuse(url);
        deleteLater();
    }
    return false;
}

class EngineView : public QWebEngineView, public ZorvWebPage
{
public:
    EngineView(QWidget *parent, ZorvWebPageListener *listener)
        : QWebEngineView(parent)
        , mProfile(new QWebEngineProfile) // no storage name: off the record, nothing written to disk
    {
        mProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        mProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QObject::connect(mProfile, &QWebEngineProfile::downloadRequested, mProfile,
                         [](QWebEngineDownloadRequest *download) { download->cancel(); });

        mPage = new FilteringPage(mProfile, listener, this);
        QWebEngineSettings *s = mPage->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        setPage(mPage);

        QObject::connect(mPage, &QWebEnginePage::loadStarted, this, [this] { mLoading = true; }, Qt::QueuedConnection);
        QObject::connect(
            mPage, &QWebEnginePage::loadFinished, this,
            [this, listener](bool ok) {
                mLoading = false;
                listener->webPageLoadFinished(ok);
            },
            Qt::QueuedConnection);
        QObject::connect(
            mPage, &QWebEnginePage::urlChanged, this, [listener] { listener->webPageUrlChanged(); },
            Qt::QueuedConnection);
    }

    ~EngineView() override
    {
        // The page goes before its profile.
        delete mPage.data();
        delete mProfile.data();
    }

    QWidget *widget() override { return this; }
    void load(const QUrl &url) override { QWebEngineView::load(url); }
    void reload() override { QWebEngineView::reload(); }
    void goBack() override { history()->back(); }
    void goForward() override { history()->forward(); }
    bool canGoBack() const override { return history()->canGoBack(); }
    bool canGoForward() const override { return history()->canGoForward(); }
    bool isLoading() const override { return mLoading; }
    QUrl url() const override { return QWebEngineView::url(); }
    QString title() const override { return QWebEngineView::title(); }

private:
    QPointer<QWebEngineProfile> mProfile;
    QPointer<FilteringPage> mPage;
    bool mLoading = false;
};

} // namespace

ZorvWebPage *ZorvWebEnginePlugin::createPage(QWidget *parent, ZorvWebPageListener *listener)
{
    return new EngineView(parent, listener);
}
