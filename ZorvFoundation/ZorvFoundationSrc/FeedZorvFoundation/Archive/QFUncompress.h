#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QFUncompressDelegate
{
public:
    virtual ~QFUncompressDelegate() = default;
    // The extraction folder, or a null string when the archive could not be extracted.
    virtual void onCompleteUncompress(const QString &path) { Q_UNUSED(path); }
};

// One extraction job: the archive's cloud path and its owner.
class QFUncompressArg
{
public:
    QString remotePath() const { return mRemotePath; }
    void setRemotePath(const QString &remotePath) { mRemotePath = remotePath; }
    QString userID() const { return mUserID; }
    void setUserID(const QString &userID) { mUserID = userID; }

private:
    QString mRemotePath;
    QString mUserID;
};

// Unpacks a downloaded zip into its extraction folder of the local store on a thread of its own and
// hands the folder to the delegate on the main thread. Names must stay inside the folder, links are
// refused, and the [archive] caps bound the entries and bytes. Destroying the object (or quitting)
// stops its jobs; a delegate is only called while this object lives and still holds it.
class QFUncompress : public QObject
{
public:
    explicit QFUncompress(QObject *parent = nullptr);
    ~QFUncompress() override;

    QFUncompressDelegate *delegate() const { return mDelegate; }
    void setDelegate(QFUncompressDelegate *delegate) { mDelegate = delegate; }

    void uncompress(const QString &userId, const QString &remotePath);
    QString getUncompressPath(const QString &userId, const QString &cloudPath) const;

    // 0 when every entry was extracted into folder, else 1. stop, when set, is polled between reads.
    static int UnzipFrom(const QString &archivePath, const QString &folder,
                         const std::atomic_bool *stop = nullptr);

    // Jobs whose thread has not ended yet, over every instance.
    static int runningJobs();

private:
    void stopJobs();

    QFUncompressDelegate *mDelegate = nullptr;
    std::shared_ptr<std::atomic_bool> mStop;
};
