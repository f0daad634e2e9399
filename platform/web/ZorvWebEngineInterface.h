#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

class QWidget;

// What the web engine plugin and the program share: plain interfaces, so that the plugin needs no
// code of the program and the program no header of the engine.

// Only these pages open inside the program: http and https with a host.
inline bool zorvIsWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

// Told by a page what happened on it; called on the main thread.
class ZorvWebPageListener
{
public:
    virtual ~ZorvWebPageListener() = default;
    virtual void webPageLoadFinished(bool ok) = 0;
    // The address or the history changed (also a move inside one document).
    virtual void webPageUrlChanged() = 0;
    // A navigation to an address that is not a web page was stopped (any frame, link or redirect).
    virtual void webPageNavigationRefused(const QUrl &url) = 0;
};

// One page of the engine. widget() is the view; it belongs to the parent given at creation, and the
// page object lives as long as that widget.
class ZorvWebPage
{
public:
    virtual ~ZorvWebPage() = default;
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void reload() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // Between the start of a load and its end.
    virtual bool isLoading() const = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
};

// The plugin's root object.
class ZorvWebEngineFactory
{
public:
    virtual ~ZorvWebEngineFactory() = default;
    // A page in its own off-the-record profile; the listener must outlive the page.
    virtual ZorvWebPage *createPage(QWidget *parent, ZorvWebPageListener *listener) = 0;
};

#define ZorvWebEngineFactory_iid "zorv.ZorvWebEngineFactory/1"
Q_DECLARE_INTERFACE(ZorvWebEngineFactory, ZorvWebEngineFactory_iid)
