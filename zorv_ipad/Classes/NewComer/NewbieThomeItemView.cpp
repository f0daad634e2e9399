/*
 * Makes topic tiles through create(), the constructor being private, and gives their tag the same
 * look as the category tiles.
 */
#include "NewbieThomeItemView.h"

#include "NewbieTaskCategoryItemView.h"

NewbieThomeItemView *NewbieThomeItemView::create(const std::shared_ptr<SzFolder> &topic, QWidget *parent)
{
    return topic ? new NewbieThomeItemView(topic, parent) : nullptr;
}

NewbieThomeItemView::NewbieThomeItemView(const std::shared_ptr<SzFolder> &topic, QWidget *parent)
    : TopicItemView(topic, parent)
{
}

void NewbieThomeItemView::addTag()
{
    // Calls ItemView directly, passing over TopicItemView's own tag handling, if any.
    ItemView::addTag();
    NewbieTaskCategoryItemView::styleTick(this);
}
