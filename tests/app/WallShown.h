#pragma once

#include "CompoundedListingFileView.h"
#include "SzFolder.h"
#include "TopicItemView.h"

#include <QWidget>
#include <algorithm>

// Whether tiles show under `root`, with their thumbnails in, as a person sees the screen at rest: no
// picture tile still waits for its download, and every topic tile with a wall has filled it
// with its topic's thumbnails (nine at most). Tiles out of view are left out. Pictures still decoding
// are the screenshot's own wait.
inline bool wallThumbnailsIn(const QWidget *root)
{
    bool shown = false;
    for (const CompoundedListingFileView *t : root->findChildren<CompoundedListingFileView *>()) {
        if (t->visibleRegion().isEmpty())
            continue;
        shown = true;
        if (t->imageLoadingActivity())
            return false;
    }
    for (const TopicItemView *t : root->findChildren<TopicItemView *>()) {
        if (t->visibleRegion().isEmpty())
            continue;
        shown = true;
        if (t->mShowThumbnailNum() < 0 || !t->mTopic())
            continue;
        const auto &thumbs = t->mTopic()->mThumbList;
        const auto listed = std::count_if(thumbs.cbegin(), thumbs.cend(),
                                          [](const auto &thumb) { return thumb && !thumb->mIconUrl.isEmpty(); });
        if (t->mShowThumbnailNum() < std::min<qsizetype>(listed, 9))
            return false;
    }
    return shown;
}
