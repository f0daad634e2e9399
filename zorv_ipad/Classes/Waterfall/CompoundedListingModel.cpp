/*
 * Sets up a page's frame list, by default with room for six frames, one per block of the grid, and
 * logs its destruction.
 */
#include "CompoundedListingModel.h"
#include "ZorvAppLog.h"

#include <QLoggingCategory>

namespace {
}

CompoundedListingModel::CompoundedListingModel()
{
    modelFrames.reserve(6);
}

CompoundedListingModel::CompoundedListingModel(const Frames &frames)
    : modelFrames(frames)
{
}

CompoundedListingModel::~CompoundedListingModel()
{
    qCDebug(lcWaterfall, "compounded listing model dealloc");
}
