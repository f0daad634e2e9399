/*
 * Defines logging categories that let info lines and above through by default, and formats
 * rectangles for log lines. The dotted names let one rule such as "zorv.app.*" address them
 * together.
 */
#include "ZorvAppLog.h"

Q_LOGGING_CATEGORY(lcZorvApp, "zorv.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPagination, "zorv.app.pagination", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWaterfall, "zorv.app.waterfall", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLogin, "zorv.app.login", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBrowser, "zorv.app.browser", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStartPage, "zorv.app.startpage", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConsumer, "zorv.app.consumer", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFilePreview, "zorv.app.filepreview", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUploadScreens, "zorv.app.upload", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMore, "zorv.app.more", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNewComer, "zorv.app.newcomer", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTiles, "zorv.app.tiles", QtInfoMsg)

QString zrectDescription(const QRect &r)
{
    // Each arg() fills the lowest marker left, so the order matters: QRect(0, 20, 1024, 748) gives
    // "{{0, 20}, {1024, 748}}".
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
