#pragma once

#include <QLoggingCategory>

// The logging categories of the platform layers, one per component, each defined once in ZorvPlatformLog.cpp.
// Debug lines are off unless asked for: QT_LOGGING_RULES="zorv.*.debug=true" (or one category's name).
// New categories of platform/ are declared here.
Q_DECLARE_LOGGING_CATEGORY(lcHttp)       // zorv.platform.http
Q_DECLARE_LOGGING_CATEGORY(lcReach)      // zorv.platform.reachability
Q_DECLARE_LOGGING_CATEGORY(lcPlatformUi) // zorv.platform.ui
Q_DECLARE_LOGGING_CATEGORY(lcWeb)        // zorv.platform.web
Q_DECLARE_LOGGING_CATEGORY(lcMedia)      // zorv.platform.media
Q_DECLARE_LOGGING_CATEGORY(lcSecretStore) // zorv.platform.secrets
