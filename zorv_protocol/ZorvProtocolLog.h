#pragma once

#include <QLoggingCategory>

// The logging categories of the service client, one per component, each defined once in ZorvProtocolLog.cpp.
// Debug lines are off unless asked for: QT_LOGGING_RULES="zorv.*.debug=true" (or one category's name).
// New categories of zorv_protocol/ are declared here.
Q_DECLARE_LOGGING_CATEGORY(lcCuratedRecords) // zorv.protocol.records
Q_DECLARE_LOGGING_CATEGORY(lcFileStore)      // zorv.protocol.filestore
Q_DECLARE_LOGGING_CATEGORY(lcLoader)         // zorv.protocol.loader
Q_DECLARE_LOGGING_CATEGORY(lcTransfer)       // zorv.protocol.transfer
