#pragma once

#include "ModelFrameInfo.h"

#include <QList>
#include <memory>

// The layout of one waterfall page: one frame per placed item, in item order.
class CompoundedListingModel
{
public:
    using Frames = QList<std::shared_ptr<ModelFrameInfo>>;

    CompoundedListingModel();
    explicit CompoundedListingModel(const Frames &frames);
    ~CompoundedListingModel();

    Frames modelFrames;
    bool isFullFilled = false;
};
