#pragma once

#include "ZorvActivityIndicatorView.h"

#include <QPointer>
#include <QWidget>
#include <memory>

struct CategoryMenu;
struct ZorvNotification;
class ZorvImageView;

// A curated category's tile: a framed picture of the category from the download centre's
// thumbnails; a tap opens the category's topics.
class TopicImageView : public QWidget
{
    Q_OBJECT
public:
    TopicImageView(const QRect &frame, const std::shared_ptr<CategoryMenu> &info, QWidget *parent = nullptr);
    ~TopicImageView() override;

    void initView();
    // Shows the cached picture, or asks for it with a spinner until it arrives.
    void updataViewInfo();
    void onDetailInfo();

    std::shared_ptr<CategoryMenu> info() const { return mInfo; }
    QWidget *TopicImageBkg() const { return mFrame; }
    ZorvImageView *fileImage() const { return mImage; }
    ZorvActivityIndicatorView *imageLoadingActivity() const { return mActivity; }

private:
    void onDownloaded(const ZorvNotification &notification);
    void showPicture(const QString &path);

    std::shared_ptr<CategoryMenu> mInfo;
    QWidget *mFrame = nullptr;
    ZorvImageView *mImage = nullptr;
    QPointer<ZorvActivityIndicatorView> mActivity;
    bool mRequested = false;
};
