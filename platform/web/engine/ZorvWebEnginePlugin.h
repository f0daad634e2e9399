#pragma once

#include "ZorvWebEngineInterface.h"

#include <QObject>

// The web engine, loaded by the program on first use: a page is a QWebEngineView in its own
// off-the-record profile that opens web pages only.
class ZorvWebEnginePlugin : public QObject, public ZorvWebEngineFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZorvWebEngineFactory_iid)
    Q_INTERFACES(ZorvWebEngineFactory)
public:
    ZorvWebPage *createPage(QWidget *parent, ZorvWebPageListener *listener) override;
};
