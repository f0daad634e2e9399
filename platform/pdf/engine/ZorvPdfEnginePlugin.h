#pragma once

#include "ZorvPdfEngineInterface.h"

#include <QObject>

// The PDF renderer, loaded by the program on first use: a document view is a QPdfView over its
// own QPdfDocument, in multi-page mode, fitted to the view's width.
class ZorvPdfEnginePlugin : public QObject, public ZorvPdfEngineFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZorvPdfEngineFactory_iid)
    Q_INTERFACES(ZorvPdfEngineFactory)
public:
    ZorvPdfDocumentView *createView(QWidget *parent, ZorvPdfDocumentListener *listener) override;
};
