#pragma once

#include "ZorvObserver.h"

#include <QString>
#include <QtGlobal>

class QFImageAlbum;

// What an album tells its owner; every call is optional.
class QFImageAlbumDelegate : public virtual ZorvObserver
{
public:
    virtual void imageIsScrolling(QFImageAlbum *album) {}
    virtual void imageWillLoad(QFImageAlbum *album, const QString &path) {}
    // 0 when the page shows a still picture, -1 otherwise (missing, undecodable, every GIF).
    virtual void imageDidLoad(QFImageAlbum *album, const QString &path, qint32 errorCode) {}
    virtual void imageWillSlide(QFImageAlbum *album, const QString &path, quint32 index) {}
    virtual void imageDidSlide(QFImageAlbum *album, const QString &path, quint32 index) {}
    virtual void albumEnterToFullScreen(QFImageAlbum *album) {}
    virtual void albumWillExitFromeFullScreen(QFImageAlbum *album) {}
    virtual void albumDidExitFromeFullScreen(QFImageAlbum *album) {}
    virtual void tapImageAlbum(QFImageAlbum *album) {}
    virtual void albumSwitchDocMode(QFImageAlbum *album) {}
};
