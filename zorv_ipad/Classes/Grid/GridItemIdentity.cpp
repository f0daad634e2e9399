/*
 * Reduces a list item to something comparable: a string's text, or the address of the object
 * behind a shared record.
 */
#include "GridItemIdentity.h"

#include "CategoryMenu.h"
#include "FansFollower.h"
#include "File.h"
#include "Folder.h"
#include "FolderMenu.h"
#include "IlegalFileItem.h"
#include "NewbieTaskCategoryMenu.h"
#include "RecommandUser.h"
#include "SzFolder.h"
#include "WfFile.h"

namespace {
// The first held type with a non-null object wins. any_cast needs the exact type, so a record kind
// left out of the list in of() stays unknown, as does a null record.
template <class... T>
const void *sharedPointer(const std::any &item)
{
    const void *found = nullptr;
    ((found = found ? found
                    : (std::any_cast<std::shared_ptr<T>>(&item) ? std::any_cast<std::shared_ptr<T>>(&item)->get()
                                                                 : nullptr)),
     ...);
    return found;
}
} // namespace

GridItemIdentity GridItemIdentity::of(const ZorvPagingViewItemFactory::Item &item)
{
    GridItemIdentity id;
    if (const auto *s = std::any_cast<QString>(&item)) {
        id.known = true;
        id.text = *s;
        return id;
    }
    id.pointer = sharedPointer<File, WfFile, Folder, SzFolder, FansFollower, RecommandUser, IlegalFileItem, FolderMenu,
                               CategoryMenu, NewbieTaskCategoryMenu>(item);
    id.known = id.pointer != nullptr;
    return id;
}
