/*
 * Puts one page of the plugin's web engine into a plain widget. create() asks unavailableReason()
 * first, then takes the factory from the shared module slot, and the constructor has it make a
 * page that is both child of this widget and caller of its listener methods. Orders go down to
 * that page, and its reports come back through the listener methods and leave as signals.
 */
#include "ZorvWebView.h"

#include "ZorvModule.h"
#include "ZorvPlatformLog.h"

#include <QCoreApplication>
#include <QResizeEvent>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Built at the first call and kept for the process, so setPluginFile() and all views work on the
// same slot.
ZorvModuleSlot &engine()
{
    static ZorvModuleSlot slot(QStringLiteral(ZORV_WEB_PLUGIN_NAME), QStringLiteral(ZORV_WEB_PLUGIN_FILE),
                               QStringLiteral("the web engine"));
    return slot;
}

bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

} // namespace

bool ZorvWebView::sandboxForbidsStart(bool root, const QByteArray &disableSandboxVariable,
                                      const QByteArray &chromiumFlags, const QStringList &arguments)
{
    if (!root || !disableSandboxVariable.isEmpty())
        return false;
    const QString noSandbox = QStringLiteral("--no-sandbox");
    // Whole words are compared: "--a --no-sandbox" splits into two words and matches,
    // "--no-sandbox2" does not.
    return !QString::fromLocal8Bit(chromiumFlags).split(u' ', Qt::SkipEmptyParts).contains(noSandbox)
        && !arguments.contains(noSandbox);
}

QString ZorvWebView::unavailableReason()
{
    // Tested before the slot is touched, so that a start the sandbox forbids does not load the
    // plugin.
    if (sandboxForbidsStart(runningAsRoot(), qgetenv("QTWEBENGINE_DISABLE_SANDBOX"),
                            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QCoreApplication::arguments()))
        return QStringLiteral("running as root without QTWEBENGINE_DISABLE_SANDBOX");
    return engine().instance<ZorvWebEngineFactory>() ? QString() : engine().failure();
}

void ZorvWebView::setPluginFile(const QString &path)
{
    engine().setFile(path);
}

ZorvWebView *ZorvWebView::create(QWidget *parent)
{
    const QString reason = unavailableReason();
    if (!reason.isEmpty()) {
        qCWarning(lcWeb).noquote() << "web engine unavailable:" << reason;
        return nullptr;
    }
    return new ZorvWebView(engine().instance<ZorvWebEngineFactory>(), parent);
}

ZorvWebView::ZorvWebView(ZorvWebEngineFactory *factory, QWidget *parent)
    : QWidget(parent)
{
    mPage = factory->createPage(this, this);
    mPage->widget()->setGeometry(rect());
    mPage->widget()->show();
}

ZorvWebView::~ZorvWebView()
{
    // Before the widget's children go: the page calls back into this object.
    delete mPage->widget();
    // The page object went with its widget; only the pointer is left to clear.
    mPage = nullptr;
}

void ZorvWebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mPage->widget()->setGeometry(QRect(QPoint(0, 0), event->size()));
}

bool ZorvWebView::load(const QUrl &url)
{
    // An address refused here never reaches the page, so the caller learns of it from the result
    // and not from navigationRefused().
    if (!zorvIsWebUrl(url))
        return false;
    mPage->load(url);
    return true;
}

void ZorvWebView::reload() { mPage->reload(); }
void ZorvWebView::goBack() { mPage->goBack(); }
void ZorvWebView::goForward() { mPage->goForward(); }
bool ZorvWebView::canGoBack() const { return mPage->canGoBack(); }
bool ZorvWebView::canGoForward() const { return mPage->canGoForward(); }
bool ZorvWebView::isLoading() const { return mPage->isLoading(); }
QUrl ZorvWebView::url() const { return mPage->url(); }
QString ZorvWebView::title() const { return mPage->title(); }
QWidget *ZorvWebView::pageWidget() const { return mPage->widget(); }

void ZorvWebView::webPageLoadFinished(bool ok) { Q_EMIT loadFinished(ok); }
void ZorvWebView::webPageUrlChanged() { Q_EMIT urlChanged(); }
void ZorvWebView::webPageNavigationRefused(const QUrl &url) { Q_EMIT navigationRefused(url); }
