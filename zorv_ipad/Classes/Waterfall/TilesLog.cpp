/*
 * Defines the tiles' logging category, silent below info level by default.
 */
#include "TilesLog.h"

Q_LOGGING_CATEGORY(lcTiles, "zorv.app.tiles", QtInfoMsg)
