#pragma once

#include <QLoggingCategory>
#include <QRect>
#include <QString>

// The logging categories of the app, one per component, each defined once in ZorvAppLog.cpp.
// Debug lines are off unless asked for: QT_LOGGING_RULES="zorv.*.debug=true" (or one category's name).
// New categories of zorv_ipad/ are declared here.
Q_DECLARE_LOGGING_CATEGORY(lcZorvApp)    // zorv.app
Q_DECLARE_LOGGING_CATEGORY(lcPagination) // zorv.app.pagination
Q_DECLARE_LOGGING_CATEGORY(lcWaterfall)  // zorv.app.waterfall
Q_DECLARE_LOGGING_CATEGORY(lcLogin)      // zorv.app.login
Q_DECLARE_LOGGING_CATEGORY(lcBrowser)    // zorv.app.browser
Q_DECLARE_LOGGING_CATEGORY(lcStartPage)  // zorv.app.startpage
Q_DECLARE_LOGGING_CATEGORY(lcConsumer)   // zorv.app.consumer
Q_DECLARE_LOGGING_CATEGORY(lcFilePreview) // zorv.app.filepreview
Q_DECLARE_LOGGING_CATEGORY(lcUploadScreens)     // zorv.app.upload
Q_DECLARE_LOGGING_CATEGORY(lcMore)        // zorv.app.more
Q_DECLARE_LOGGING_CATEGORY(lcNewComer)    // zorv.app.newcomer
Q_DECLARE_LOGGING_CATEGORY(lcTiles)       // zorv.app.tiles

// A rectangle as the log lines write it: "{{x, y}, {w, h}}".
QString zrectDescription(const QRect &rect);
