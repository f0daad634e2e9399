/*
 * Defines the categories with info as their default threshold, which leaves debug lines off.
 */
#include "ZorvProtocolLog.h"

Q_LOGGING_CATEGORY(lcCuratedRecords, "zorv.protocol.records", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFileStore, "zorv.protocol.filestore", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLoader, "zorv.protocol.loader", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTransfer, "zorv.protocol.transfer", QtInfoMsg)
