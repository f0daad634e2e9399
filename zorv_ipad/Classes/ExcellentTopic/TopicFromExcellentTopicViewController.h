/*
 * Narrows the paged topic grid to a single category by answering menuCode from the category it
 * holds, leaving the fetching, refreshing and opening of topics to the base class.
 */
#pragma once

#include "CuratedTopicListScreen.h"

struct CategoryMenu;

// The topics of one curated category.
class TopicFromExcellentTopicViewController : public CuratedTopicListScreen
{
    Q_OBJECT
public:
    TopicFromExcellentTopicViewController(const QString &title, const std::shared_ptr<CategoryMenu> &category,
                                          QObject *parent = nullptr);

    std::shared_ptr<CategoryMenu> picCatMenu() const { return mCategory; }

protected:
    QString menuCode() const override;

private:
    std::shared_ptr<CategoryMenu> mCategory;
};
