#pragma once

#include "ModelFrameInfo.h"

#include <QWidget>
#include <functional>
#include <memory>

class ZorvTapGestureRecognizer;

// Base of the waterfall tiles: keeps the tile's frame information and counts the touches of the
// gesture that began last on the tile or any of its tappable parts.
class CompoundedListingSubView : public QWidget
{
    Q_OBJECT
public:
    explicit CompoundedListingSubView(QWidget *parent = nullptr);
    CompoundedListingSubView(const std::shared_ptr<ModelFrameInfo> &info, QWidget *parent = nullptr);
    ~CompoundedListingSubView() override;

    virtual void initView() {}

    std::shared_ptr<ModelFrameInfo> modelFrameInfo() const { return mModelFrameInfo; }
    void setModelFrameInfo(const std::shared_ptr<ModelFrameInfo> &info) { mModelFrameInfo = info; }
    quint32 touchCount() const { return mTouchCount; }

protected:
    // A tap recogniser on `target` (the tile or one of its parts) that keeps touchCount current.
    ZorvTapGestureRecognizer *addTap(QWidget *target, std::function<void()> action);

private:
    std::shared_ptr<ModelFrameInfo> mModelFrameInfo;
    quint32 mTouchCount = 0;
};
