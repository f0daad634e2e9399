#pragma once

#include <QLoggingCategory>

// The logging categories of the foundation, one per component, each defined once in ZorvFoundationLog.cpp.
// Debug lines are off unless asked for: QT_LOGGING_RULES="zorv.*.debug=true" (or one category's name).
// New categories of ZorvFoundation/ are declared here.
Q_DECLARE_LOGGING_CATEGORY(lcCenter)     // zorv.foundation.download
Q_DECLARE_LOGGING_CATEGORY(lcQueue)      // zorv.foundation.downloadqueue
Q_DECLARE_LOGGING_CATEGORY(lcThumbQueue) // zorv.foundation.thumbqueue
Q_DECLARE_LOGGING_CATEGORY(lcUpload)     // zorv.foundation.upload
Q_DECLARE_LOGGING_CATEGORY(lcSession)    // zorv.foundation.session
Q_DECLARE_LOGGING_CATEGORY(lcSecrets)    // zorv.foundation.secrets
Q_DECLARE_LOGGING_CATEGORY(lcFileNames)  // zorv.foundation.filenames
Q_DECLARE_LOGGING_CATEGORY(lcFileSystem) // zorv.foundation.filesystem
Q_DECLARE_LOGGING_CATEGORY(lcPaging)     // zorv.foundation.paging
Q_DECLARE_LOGGING_CATEGORY(lcPopover)    // zorv.foundation.popover
Q_DECLARE_LOGGING_CATEGORY(lcViewer)      // zorv.foundation.viewer
Q_DECLARE_LOGGING_CATEGORY(lcViewerModel) // zorv.foundation.viewer.model
Q_DECLARE_LOGGING_CATEGORY(lcViewerGroup) // zorv.foundation.viewer.group
Q_DECLARE_LOGGING_CATEGORY(lcRights)      // zorv.foundation.rights
Q_DECLARE_LOGGING_CATEGORY(lcEmailTip)    // zorv.foundation.emailtip
Q_DECLARE_LOGGING_CATEGORY(lcTxtModel)    // zorv.foundation.viewer.text
Q_DECLARE_LOGGING_CATEGORY(lcAlbum)       // zorv.foundation.viewer.album
Q_DECLARE_LOGGING_CATEGORY(lcArchive)     // zorv.foundation.archive
Q_DECLARE_LOGGING_CATEGORY(lcLyrics)      // zorv.foundation.lyrics
Q_DECLARE_LOGGING_CATEGORY(lcMusic)       // zorv.foundation.music
Q_DECLARE_LOGGING_CATEGORY(lcMovie)       // zorv.foundation.movie
Q_DECLARE_LOGGING_CATEGORY(lcData)        // zorv.foundation.data
Q_DECLARE_LOGGING_CATEGORY(lcUserInfo)    // zorv.foundation.userinfo
Q_DECLARE_LOGGING_CATEGORY(lcUserDir)     // zorv.foundation.userdir
Q_DECLARE_LOGGING_CATEGORY(lcQueryProxy)  // zorv.foundation.proxy
