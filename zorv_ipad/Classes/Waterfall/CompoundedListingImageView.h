/*
 * Declares a picture-only tile that shares its item data with the caller and tracks its own
 * thumbnail request.
 */
#pragma once

#include "CompoundedListingSubView.h"
#include "QFDownloadRet.h"

#include <memory>

class ZorvImageView;
struct PopularItemData;

// A waterfall tile showing only a file's picture, cropped to fill the tile.
class CompoundedListingImageView : public CompoundedListingSubView
{
    Q_OBJECT
public:
    CompoundedListingImageView(const std::shared_ptr<ModelFrameInfo> &info, const std::shared_ptr<PopularItemData> &data,
                               QWidget *parent = nullptr);
    ~CompoundedListingImageView() override;

    std::shared_ptr<PopularItemData> popularData() const { return mPopularData; }
    ZorvImageView *imageView() const { return mImageView; }

private:
    void downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret);

    std::shared_ptr<PopularItemData> mPopularData;
    ZorvImageView *mImageView = nullptr;
    // The sized URL still awaited from the download centre; empty when nothing was requested or a
    // local copy was found at once.
    QString mRequested;
};
