#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <QUrl>
#include <atomic>

// One entry of the upload queue. The strings are set when the entry is made; the state, the sizes
// and the pictures are read and written whole from any thread (the write thread sets them while the
// main thread reads them).
class UploadInfo
{
public:
    enum Status : qint32 { Waiting = 0, Uploading = 1, Done = 2, Failed = 3 };

    QString localPath;
    QString remotePath;
    QString userID;
    QString folderNodeID;
    QString topicNodeID;
    QString fileNodeID;
    QUrl assetUrl;

    // Why an entry failed, where the upload list can say more than that it failed.
    enum Failure : qint32 { NoFailure = 0, PictureTooLarge = 1, PictureDamaged = 2 };

    qint32 status() const { return mStatus.load(); }
    // Any change of state forgets the reason of an earlier failure.
    void setStatus(qint32 status)
    {
        mFailure.store(NoFailure);
        mStatus.store(status);
    }
    // Fails the entry for `reason`.
    void setFailure(Failure reason)
    {
        mFailure.store(reason);
        mStatus.store(Failed);
    }
    Failure failure() const { return Failure(mFailure.load()); }
    quint64 fileSize() const { return mFileSize.load(); }
    void setFileSize(quint64 size) { mFileSize.store(size); }
    quint64 uploadedSize() const { return mUploadedSize.load(); }
    void setUploadedSize(quint64 size) { mUploadedSize.store(size); }

    QImage originalImage() const;
    void setOriginalImage(const QImage &image);
    QImage thumbnail() const;
    void setThumbnail(const QImage &image);

    // The registration under way for this entry (0: none); its answer is matched by it.
    quint64 registration() const { return mRegistration.load(); }
    void setRegistration(quint64 id) { mRegistration.store(id); }

private:
    std::atomic<qint32> mStatus{Waiting};
    std::atomic<qint32> mFailure{NoFailure};
    std::atomic<quint64> mFileSize{0};
    std::atomic<quint64> mUploadedSize{0};
    std::atomic<quint64> mRegistration{0};
    mutable QMutex mImageMutex;
    QImage mOriginalImage;
    QImage mThumbnail;
};
