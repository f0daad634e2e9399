/*
 * Copies pictures in and out under one mutex; QImage shares its pixels implicitly, so the lock
 * covers only a short handle copy.
 */
#include "UploadInfo.h"

QImage UploadInfo::originalImage() const
{
    QMutexLocker lock(&mImageMutex);
    return mOriginalImage;
}

void UploadInfo::setOriginalImage(const QImage &image)
{
    QMutexLocker lock(&mImageMutex);
    mOriginalImage = image;
}

QImage UploadInfo::thumbnail() const
{
    QMutexLocker lock(&mImageMutex);
    return mThumbnail;
}

void UploadInfo::setThumbnail(const QImage &image)
{
    QMutexLocker lock(&mImageMutex);
    mThumbnail = image;
}
