#include "CompoundedListingModel.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcWaterfall, "zorv.app")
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
