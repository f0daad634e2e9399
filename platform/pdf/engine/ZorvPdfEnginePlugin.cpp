#include "ZorvPdfEnginePlugin.h"

#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>

namespace {

// The view owns its document; this object is the view.
class DocumentView : public QPdfView, public ZorvPdfDocumentView
{
public:
    DocumentView(QWidget *parent, ZorvPdfDocumentListener *listener)
        : QPdfView(parent)
        , mDocument(new QPdfDocument(this))
    {
        // The status numbers are those of ZorvPdfView::Status, which follows QPdfDocument::Status.
        static_assert(int(QPdfDocument::Status::Null) == 0 && int(QPdfDocument::Status::Loading) == 1
                      && int(QPdfDocument::Status::Ready) == 2 && int(QPdfDocument::Status::Unloading) == 3
                      && int(QPdfDocument::Status::Error) == 4);
        setDocument(mDocument);
        setPageMode(QPdfView::PageMode::MultiPage);
        setZoomMode(QPdfView::ZoomMode::FitToWidth);
        // Pages run from edge to edge, as on the tablet: no frame and no margin band beside them.
        setFrameShape(QFrame::NoFrame);
        setDocumentMargins(QMargins());
        connect(mDocument, &QPdfDocument::statusChanged, this,
                [listener](QPdfDocument::Status status) { listener->pdfStatusChanged(int(status)); });
    }

    // The document goes first, quietly: closing it signals a change the view must not hear while it goes.
    // The view's page renderer stops its render thread and lets it go only when set to render on
    // this thread; as it goes, it stops the thread but keeps the thread's objects to the end.
    ~DocumentView() override
    {
        mDocument->disconnect();
        setDocument(nullptr);
        delete mDocument;
        if (auto *renderer = findChild<QPdfPageRenderer *>(QString(), Qt::FindDirectChildrenOnly))
            renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
    }

    QWidget *widget() override { return this; }
    QWidget *viewport() override { return QPdfView::viewport(); }
    void load(const QString &localPath) override { mDocument->load(localPath); }
    int status() const override { return int(mDocument->status()); }

private:
    QPdfDocument *mDocument;
};

} // namespace

ZorvPdfDocumentView *ZorvPdfEnginePlugin::createView(QWidget *parent, ZorvPdfDocumentListener *listener)
{
    return new DocumentView(parent, listener);
}
