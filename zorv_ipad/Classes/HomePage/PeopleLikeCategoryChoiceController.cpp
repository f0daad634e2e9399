/*
 * Turns a pick in the category chooser into a saved setting and a broadcast. The content view
 * reports through its delegate interface to onPeopleLikeCategoryChoice, which writes the choice to
 * the user defaults, closes the popover and posts the notification last.
 */
#include "PeopleLikeCategoryChoiceController.h"

#include "AllLikeCategoryMenu.h"
#include "HomePageViewController.h"
#include "ZorvNotificationCenter.h"
#include "ZorvUserDefaults.h"

PeopleLikeCategoryChoiceController::PeopleLikeCategoryChoiceController(PeopleLikeCategoryChoiceView *contentView,
                                                                       const ZorvImage &headerBackImage,
                                                                       const ZorvImage &midBackImage,
                                                                       const ZorvImage &footerBackImage,
                                                                       QObject *parent)
    : ZorvPopoverController(contentView, headerBackImage, midBackImage, footerBackImage, parent)
{
}

void PeopleLikeCategoryChoiceController::onPeopleLikeCategoryChoice(const std::shared_ptr<AllLikeCategoryMenu> &category)
{
    // Storing comes before the notification, so an observer that reads the setting finds the new
    // choice.
    const QString key = QString::fromLatin1(HomePageViewController::kCategoryChoiceKey);
    // A null category means all categories and is kept as a missing key, not as an empty map.
    if (category)
        ZorvUserDefaults::setValue(key, QVariantMap{{QStringLiteral("PeopleLikeCategoryChoiceName"), category->mName},
                                                    {QStringLiteral("PeopleLikeCategoryChoiceCode"), category->mCode}});
    else
        ZorvUserDefaults::removeObject(key);
    dismissZorvPopoverAnimated(true);
    // The object is the category itself, or none: a QVariant that holds nothing.
    ZorvNotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kChangeNotification),
        category ? QVariant::fromValue(category) : QVariant());
}
