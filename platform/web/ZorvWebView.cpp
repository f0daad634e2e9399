#include "ZorvWebView.h"

#include "ZorvPlatformLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>
#include <QResizeEvent>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

struct EngineState {
    bool tried = false;
    ZorvWebEngineFactory *factory = nullptr;
    QString failure;
    QString pluginFile; // set by tests
};

EngineState &engine()
{
    static EngineState state;
    return state;
}

// Beside the program (a build tree or an installation keeps programs one level below "plugins"),
// then where the build put it.
QStringList pluginCandidates()
{
    if (!engine().pluginFile.isEmpty())
        return {engine().pluginFile};
    QStringList files;
    const QString name = QStringLiteral(ZORV_WEB_PLUGIN_NAME);
    files << QCoreApplication::applicationDirPath() + QStringLiteral("/../plugins/") + name;
    files << QStringLiteral(ZORV_WEB_PLUGIN_FILE);
    return files;
}

void loadPlugin()
{
    EngineState &s = engine();
    s.tried = true;
    s.failure.clear();
    for (const QString &file : pluginCandidates()) {
        if (!QFileInfo(file).isFile())
            continue;
        // Never unloaded: the engine cannot be shut down and started again in one process.
        auto *loader = new QPluginLoader(QFileInfo(file).absoluteFilePath(), qApp);
        if (auto *factory = qobject_cast<ZorvWebEngineFactory *>(loader->instance())) {
            s.factory = factory;
            return;
        }
        s.failure = QStringLiteral("plugin %1 did not load: %2").arg(file, loader->errorString());
        delete loader;
        return;
    }
    s.failure = QStringLiteral("no web engine plugin found");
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
    return !QString::fromLocal8Bit(chromiumFlags).split(u' ', Qt::SkipEmptyParts).contains(noSandbox)
        && !arguments.contains(noSandbox);
}

QString ZorvWebView::unavailableReason()
{
    if (sandboxForbidsStart(runningAsRoot(), qgetenv("QTWEBENGINE_DISABLE_SANDBOX"),
                            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QCoreApplication::arguments()))
        return QStringLiteral("running as root without QTWEBENGINE_DISABLE_SANDBOX");
    EngineState &s = engine();
    if (!s.factory && !s.tried)
        loadPlugin();
    return s.factory ? QString() : s.failure;
}

void ZorvWebView::setPluginFile(const QString &path)
{
    EngineState &s = engine();
    s.pluginFile = path;
    s.tried = false;
    s.factory = nullptr;
}

ZorvWebView *ZorvWebView::create(QWidget *parent)
{
    const QString reason = unavailableReason();
    if (!reason.isEmpty()) {
        qCWarning(lcWeb).noquote() << "web engine unavailable:" << reason;
        return nullptr;
    }
    return new ZorvWebView(engine().factory, parent);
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
    mPage = nullptr;
}

void ZorvWebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mPage->widget()->setGeometry(QRect(QPoint(0, 0), event->size()));
}

bool ZorvWebView::load(const QUrl &url)
{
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
