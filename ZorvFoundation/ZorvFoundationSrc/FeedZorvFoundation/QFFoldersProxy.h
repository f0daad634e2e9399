#pragma once

#include "FeedZorvListeners.h"
#include "QFFeedZorvCallBackProxy.h"

#include <QStringList>

// One request for folders by owner and node id at a time.
class QFFoldersProxy : public QFFeedZorvCallBackProxy, public FolderListener
{
public:
    qint32 getFolders(const std::optional<QStringList> &userIds, const std::optional<QStringList> &nodeIds,
                      void *userData, FolderListener *observer);
    // One folder: each id becomes a one-element list; a null id stays missing.
    qint32 getFolder(const QString &userId, const QString &nodeId, void *userData, FolderListener *observer);
    void getFoldersRet(const QList<std::shared_ptr<Folder>> &folders, qint32 retCode, void *userData) override;
    virtual void onGetFoldersRet(const QList<std::shared_ptr<Folder>> &folders, qint32 retCode, void *userData);

    // A one-element list of the id, or missing for a null id.
    static std::optional<QStringList> oneElementList(const QString &id);
};
