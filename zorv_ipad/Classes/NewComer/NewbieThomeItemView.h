#pragma once

#include "TopicItemView.h"

// A topic tile of the guide: the topic tile with the guide's tick mark.
class NewbieThomeItemView : public TopicItemView
{
    Q_OBJECT
public:
    // Null for a null topic.
    static NewbieThomeItemView *create(const std::shared_ptr<SzFolder> &topic, QWidget *parent = nullptr);

    void addTag() override;

private:
    NewbieThomeItemView(const std::shared_ptr<SzFolder> &topic, QWidget *parent);
};
