#include "ZorvFoundationLog.h"

Q_LOGGING_CATEGORY(lcCenter, "zorv.foundation.download", QtInfoMsg)
Q_LOGGING_CATEGORY(lcQueue, "zorv.foundation.downloadqueue", QtInfoMsg)
Q_LOGGING_CATEGORY(lcThumbQueue, "zorv.foundation.thumbqueue", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpload, "zorv.foundation.upload", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSession, "zorv.foundation.session", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSecrets, "zorv.foundation.secrets", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFileNames, "zorv.foundation.filenames", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFileSystem, "zorv.foundation.filesystem", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPaging, "zorv.foundation.paging", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPopover, "zorv.foundation.popover", QtInfoMsg)
