#pragma once

#include "FeedZorvListeners.h"
#include "QFAsyncCallBackProxy.h"
#include "QPQueryFileFolderPropProxyDelegate.h"

#include <QString>

// Asks for a folder and its properties (and a file in it) at once and tells the delegate once, when
// every request has answered, in whatever order. One query at a time: a new query resets the
// records and the count, and the answers of an earlier query are dropped.
class QFQueryFileFolderPropProxy : public QFAsyncCallBackProxy, public FileListener, public FolderListener
{
public:
    // The file answer's code when the file's status is not 1.
    static constexpr qint32 kFileStatusRefused = 603;

    enum QueryType : qint32 { FileFolderAndProp = 0, FolderAndProp = 1 };

    QFQueryFileFolderPropProxy() = default;
    ~QFQueryFileFolderPropProxy() override;

    // Each: 0 when issued, -1 when an id is null or the client refused it.
    virtual qint32 queryFileWithFileNodeID(const QString &fileNodeId, const QString &fileOwnerUserId);
    virtual qint32 queryFolderWithFolderNodeID(const QString &folderNodeId, const QString &folderOwnerUserId);
    virtual qint32 queryFolderPropWithFolderNodeID(const QString &folderNodeId, const QString &folderOwnerUserId);
    // -1 when an id is null or no request could be issued (then no delegate call follows). A
    // request the client refused counts as answered with its code.
    qint32 queryFileAndFolderAndFolderPropInfoWithFileNodeID(const QString &fileNodeId, const QString &folderNodeId,
                                                             const QString &ownerUserId);
    qint32 queryFolderAndFolderPropInfoWithFolderNodeID(const QString &folderNodeId, const QString &ownerUserId);
    // Tells the delegate when n answers complete the current query.
    void checkRet(qint32 n);

    void getFileAndStatusRet(const std::shared_ptr<FileNodeList> &list, qint32 status, qint32 retCode,
                             void *userData) override;
    void getFoldersRet(const QList<std::shared_ptr<Folder>> &folders, qint32 retCode, void *userData) override;
    void getFolderPropRet(const std::shared_ptr<FolderProp> &prop, qint32 retCode, void *userData) override;

    // The delegate hears nothing more.
    void resignProxy() override;

    std::shared_ptr<File> theFile() const { return mTheFile; }
    void setTheFile(const std::shared_ptr<File> &file) { mTheFile = file; }
    std::shared_ptr<Folder> theFolder() const { return mTheFolder; }
    void setTheFolder(const std::shared_ptr<Folder> &folder) { mTheFolder = folder; }
    std::shared_ptr<FolderProp> theFolderProp() const { return mTheFolderProp; }
    void setTheFolderProp(const std::shared_ptr<FolderProp> &prop) { mTheFolderProp = prop; }
    qint32 retCount() const { return mRetCount; }
    void setRetCount(qint32 count) { mRetCount = count; }
    QPQueryFileFolderPropProxyDelegate *delegate() const { return mDelegate.get(); }
    void setDelegate(QPQueryFileFolderPropProxyDelegate *delegate) { mDelegate.reset(delegate); }

    qint32 retCodeFile() const { return mRetCodeFile; }
    qint32 retStatus() const { return mRetStatus; }
    qint32 retCodeFolder() const { return mRetCodeFolder; }
    qint32 retCodeProp() const { return mRetCodeProp; }
    qint32 mQueryType() const { return mQueryTypeValue; }

protected:
    // The context the current query's requests carry.
    void *queryContext() const;

private:
    // Starts a new query of the type: the records and the count are reset, earlier answers dropped.
    void beginQuery(qint32 type);
    bool isCurrent(void *userData) const;
    // A sub-request the client refused counts as one answer with its code.
    void countRefused(qint32 code, qint32 *retCode);
    // The folder request, then the properties request; how many were issued.
    int issueFolderAndProp(const QString &folderNodeId, const QString &ownerUserId);
    void answered();

    std::shared_ptr<File> mTheFile;
    qint32 mRetCodeFile = 0;
    qint32 mRetStatus = 0;
    qint32 mRetCodeFolder = 0;
    qint32 mRetCodeProp = 0;
    std::shared_ptr<Folder> mTheFolder;
    std::shared_ptr<FolderProp> mTheFolderProp;
    qint32 mRetCount = 0;
    ObserverRef<QPQueryFileFolderPropProxyDelegate> mDelegate;
    qint32 mQueryTypeValue = FileFolderAndProp;
    // Tells the answers of the current query from those of earlier ones; never 0.
    quintptr mGeneration = 1;
};
