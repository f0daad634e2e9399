#pragma once

#include <QWidget>
#include <memory>

struct CategoryMenu;
class ZorvLabel;

// A curated category's tile: stands in with the category's name only until the curated-topics
// screen brings its own.
class TopicImageView : public QWidget
{
    Q_OBJECT
public:
    TopicImageView(const QRect &frame, const std::shared_ptr<CategoryMenu> &info, QWidget *parent = nullptr);
    void initView();

    std::shared_ptr<CategoryMenu> info() const { return mInfo; }

private:
    std::shared_ptr<CategoryMenu> mInfo;
    ZorvLabel *mLabel = nullptr;
};
