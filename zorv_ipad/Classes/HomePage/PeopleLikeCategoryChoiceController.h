#pragma once

#include "PeopleLikeCategoryChoiceView.h"
#include "ZorvPopoverController.h"

#include <QMetaType>
#include <memory>

struct AllLikeCategoryMenu;

Q_DECLARE_METATYPE(std::shared_ptr<AllLikeCategoryMenu>)

// The everyone-likes category chooser's popover: stores the choice, closes and tells every
// everyone-likes screen.
class PeopleLikeCategoryChoiceController : public ZorvPopoverController, public PeopleLikeCategoryChoiceViewDelegate
{
    Q_OBJECT
public:
    // Its object is the chosen category, or none for all categories.
    static constexpr const char *kChangeNotification = "PeopleLikeCategoryChoiceChangeNotification";

    PeopleLikeCategoryChoiceController(PeopleLikeCategoryChoiceView *contentView, const ZorvImage &headerBackImage,
                                       const ZorvImage &midBackImage, const ZorvImage &footerBackImage,
                                       QObject *parent = nullptr);

    void onPeopleLikeCategoryChoice(const std::shared_ptr<AllLikeCategoryMenu> &category) override;
};
