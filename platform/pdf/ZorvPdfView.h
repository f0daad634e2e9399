#pragma once

#include <QWidget>

#include "ZorvPdfEngineInterface.h"

// A PDF document inside the program, every page one under the other at the view's width. The
// renderer is a module loaded on first use; create() gives null when it cannot be loaded.
class ZorvPdfView : public QWidget, private ZorvPdfDocumentListener
{
    Q_OBJECT
public:
    enum class Status { Null, Loading, Ready, Unloading, Error };
    Q_ENUM(Status)

    // Null, with a log line, when the renderer cannot be loaded (see unavailableReason()).
    static ZorvPdfView *create(QWidget *parent = nullptr);
    // Why the renderer cannot be loaded, empty when it can. Loads the module when not yet tried.
    static QString unavailableReason();
    // Tests: the module file to load in place of the one built with the program (empty: that one).
    // A later create() tries again with it; a module already loaded stays loaded.
    static void setPluginFile(const QString &path);

    ~ZorvPdfView() override;

    void load(const QString &localPath);
    Status status() const;
    // The renderer's own view, and the part of it that takes the mouse.
    QWidget *pageWidget() const;
    QWidget *viewport() const;

Q_SIGNALS:
    void statusChanged(ZorvPdfView::Status status);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ZorvPdfView(ZorvPdfEngineFactory *factory, QWidget *parent);
    void pdfStatusChanged(int status) override;

    ZorvPdfDocumentView *mDocument = nullptr;
};
