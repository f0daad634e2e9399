#pragma once

#include <QString>
#include <QtPlugin>

class QWidget;

// What the PDF module and the program share: plain interfaces, so that the module needs no code of
// the program and the program no header of the renderer.

// Told by a document view what happened to its document; called on the main thread.
class ZorvPdfDocumentListener
{
public:
    virtual ~ZorvPdfDocumentListener() = default;
    // One of ZorvPdfView::Status, as a number.
    virtual void pdfStatusChanged(int status) = 0;
};

// One document in a view showing all its pages one under the other, each as wide as the view.
// widget() belongs to the parent given at creation, and the object lives as long as that widget.
class ZorvPdfDocumentView
{
public:
    virtual ~ZorvPdfDocumentView() = default;
    virtual QWidget *widget() = 0;
    // The part of widget() that takes the mouse.
    virtual QWidget *viewport() = 0;
    virtual void load(const QString &localPath) = 0;
    virtual int status() const = 0;
};

// The module's root object.
class ZorvPdfEngineFactory
{
public:
    virtual ~ZorvPdfEngineFactory() = default;
    // The listener must outlive the view.
    virtual ZorvPdfDocumentView *createView(QWidget *parent, ZorvPdfDocumentListener *listener) = 0;
};

#define ZorvPdfEngineFactory_iid "zorv.ZorvPdfEngineFactory/1"
Q_DECLARE_INTERFACE(ZorvPdfEngineFactory, ZorvPdfEngineFactory_iid)
