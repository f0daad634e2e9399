#pragma once

#include <QUrl>
#include <QWidget>
#include <memory>

#include "ZorvWebEngineInterface.h"

// A web page inside the program. The engine is a plugin loaded on first use; create() gives null
// when it cannot start here. Only http and https open, on the first load and on every navigation
// of any frame (links, redirects, history); anything else is stopped and reported by
// navigationRefused(), and the page stays where it was. Each view has its own off-the-record
// profile (none of the client's cookies, nothing kept), no local file access and no downloads.
// Main thread only.
class ZorvWebView : public QWidget, private ZorvWebPageListener
{
    Q_OBJECT
public:
    // Null, with a log line, when the engine cannot start (see unavailableReason()).
    static ZorvWebView *create(QWidget *parent = nullptr);
    // Why the engine cannot start now, empty when it can. Loads the plugin when not yet tried.
    static QString unavailableReason();
    // Running as root, the engine ends the process unless its sandbox is switched off.
    static bool sandboxForbidsStart(bool root, const QByteArray &disableSandboxVariable,
                                    const QByteArray &chromiumFlags, const QStringList &arguments);
    // Tests: the plugin file to load in place of the one built with the program (empty: that one).
    // A later create() tries again with it; a plugin already loaded stays loaded.
    static void setPluginFile(const QString &path);

    ~ZorvWebView() override;

    // False, and nothing loads, when the address is not a web page.
    bool load(const QUrl &url);
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;
    QUrl url() const;
    QString title() const;
    // The engine's own view (its focus proxy takes the mouse and keys).
    QWidget *pageWidget() const;

Q_SIGNALS:
    void loadFinished(bool ok);
    void urlChanged();
    void navigationRefused(const QUrl &url);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ZorvWebView(ZorvWebEngineFactory *factory, QWidget *parent);

    void webPageLoadFinished(bool ok) override;
    void webPageUrlChanged() override;
    void webPageNavigationRefused(const QUrl &url) override;

    ZorvWebPage *mPage = nullptr;
};
