#pragma once

#include <QLoggingCategory>

// The list tiles and their page factories; debug lines off unless asked for.
Q_DECLARE_LOGGING_CATEGORY(lcTiles)
