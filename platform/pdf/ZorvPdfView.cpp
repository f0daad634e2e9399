/*
 * Hosts the renderer module's document view as a child that fills this widget. One module slot
 * serves the whole process, and create() checks it before constructing, so the constructor can use
 * the factory without a test. Calls then pass to the document, and its status numbers come back
 * through the listener interface as a signal.
 */
#include "ZorvPdfView.h"

#include "ZorvModule.h"
#include "ZorvPlatformLog.h"

#include <QResizeEvent>

namespace {

ZorvModuleSlot &engine()
{
    static ZorvModuleSlot slot(QStringLiteral(ZORV_PDF_PLUGIN_NAME), QStringLiteral(ZORV_PDF_PLUGIN_FILE),
                               QStringLiteral("the PDF renderer"));
    return slot;
}

} // namespace

QString ZorvPdfView::unavailableReason()
{
    return engine().instance<ZorvPdfEngineFactory>() ? QString() : engine().failure();
}

void ZorvPdfView::setPluginFile(const QString &path)
{
    engine().setFile(path);
}

ZorvPdfView *ZorvPdfView::create(QWidget *parent)
{
    const QString reason = unavailableReason();
    if (!reason.isEmpty()) {
        qCWarning(lcPlatformUi).noquote() << "PDF renderer unavailable:" << reason;
        return nullptr;
    }
    return new ZorvPdfView(engine().instance<ZorvPdfEngineFactory>(), parent);
}

ZorvPdfView::ZorvPdfView(ZorvPdfEngineFactory *factory, QWidget *parent)
    : QWidget(parent)
{
    // This object is both parent and listener, so the document's widget belongs to it and reports
    // back here.
    mDocument = factory->createView(this, this);
    mDocument->widget()->setGeometry(rect());
    mDocument->widget()->show();
}

ZorvPdfView::~ZorvPdfView()
{
    // Before the widget's children go: the document calls back into this object.
    delete mDocument->widget();
    // The document view went with its widget, so only the pointer is left to clear.
    mDocument = nullptr;
}

void ZorvPdfView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mDocument->widget()->setGeometry(QRect(QPoint(0, 0), event->size()));
}

void ZorvPdfView::load(const QString &localPath) { mDocument->load(localPath); }
// The cast works because Status runs from 0 (Null) to 4 (Error), the numbers the engine asserts
// for QPdfDocument::Status.
ZorvPdfView::Status ZorvPdfView::status() const { return static_cast<Status>(mDocument->status()); }
QWidget *ZorvPdfView::pageWidget() const { return mDocument->widget(); }
QWidget *ZorvPdfView::viewport() const { return mDocument->viewport(); }

void ZorvPdfView::pdfStatusChanged(int status) { Q_EMIT statusChanged(static_cast<Status>(status)); }
