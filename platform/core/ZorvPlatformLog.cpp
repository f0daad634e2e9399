/*
 * Defines the logging categories with their names, each showing messages from info level upwards
 * until a logging rule changes that.
 */
#include "ZorvPlatformLog.h"

Q_LOGGING_CATEGORY(lcHttp, "zorv.platform.http", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReach, "zorv.platform.reachability", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatformUi, "zorv.platform.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWeb, "zorv.platform.web", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMedia, "zorv.platform.media", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSecretStore, "zorv.platform.secrets", QtInfoMsg)
