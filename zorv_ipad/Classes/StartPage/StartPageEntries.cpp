/*
 * Holds two process-wide registries: a map from each Entry to the function that builds its screen,
 * and one slot for the upload opener. Both are filled from the built-in functions on first use and
 * can be changed afterwards through the register functions, which return what was there before.
 * Lookups hand out copies, so a later registration does not affect an opener a caller already
 * holds.
 */
#include "StartPageEntries.h"

#include "ExcellentTopicViewController.h"
#include "MessageCenterController.h"
#include "MoreController.h"
#include "RegisterViewController.h"
#include "UserFansRoom.h"
#include "UserFavoriteRoom.h"
#include "UserFollowingRoom.h"
#include "UserMainRoom.h"

#include <QMap>

namespace StartPageEntries {
namespace {

// One line per built screen.
QMap<Entry, Opener> builtInOpeners()
{
    // Each opener creates a new screen on every call and picks only the arguments it needs. The
    // leading :: names the global screen class. An entry without a line here yields an empty
    // Opener.
    return {
        {Entry::RegisterViewController, [](const Arguments &) -> ZorvViewController * { return new ::RegisterViewController; }},
        {Entry::MessageCenterController, [](const Arguments &) -> ZorvViewController * { return new ::MessageCenterController; }},
        {Entry::UserMainRoom, [](const Arguments &a) -> ZorvViewController * { return new ::UserMainRoom(a.userId, a.nickName); }},
        {Entry::ExcellentTopicViewController, [](const Arguments &a) -> ZorvViewController * { return new ::ExcellentTopicViewController(a.title); }},
        {Entry::UserFavoriteRoom, [](const Arguments &a) -> ZorvViewController * { return new ::UserFavoriteRoom(a.userId, a.nickName); }},
        {Entry::UserFollowingRoom, [](const Arguments &a) -> ZorvViewController * { return new ::UserFollowingRoom(a.userId, a.nickName); }},
        {Entry::UserFansRoom, [](const Arguments &a) -> ZorvViewController * { return new ::UserFansRoom(a.userId, a.nickName); }},
        {Entry::MoreController, [](const Arguments &) -> ZorvViewController * { return new ::MoreController; }},
    };
}

// The upload manager's opener, once it is built.
UploadOpener builtInUploadOpener()
{
    return {};
}

QMap<Entry, Opener> &openers()
{
    // Built at the first call, not at program start, so code that runs during static
    // initialisation can already register an opener.
    static QMap<Entry, Opener> table = builtInOpeners();
    return table;
}

UploadOpener &uploadOpenerSlot()
{
    static UploadOpener slot = builtInUploadOpener();
    return slot;
}

} // namespace

Opener registerOpener(Entry entry, Opener opener)
{
    // Copied out before the table changes. Passing the returned value back restores the earlier
    // state even if there was no opener: it is then empty, and an empty one removes the entry.
    Opener previous = openers().value(entry);
    if (opener)
        openers().insert(entry, std::move(opener));
    else
        openers().remove(entry);
    return previous;
}

Opener opener(Entry entry)
{
    // value() gives an empty Opener for a missing entry and, unlike operator[] on a changeable
    // map, adds nothing to the table.
    return openers().value(entry);
}

QString entryName(Entry entry)
{
    // With no default label, a compiler can warn when a new Entry has no name here. A value
    // outside the enum falls through to the null string.
    switch (entry) {
    case Entry::UserMainRoom:
        return QStringLiteral("UserMainRoom");
    case Entry::ExcellentTopicViewController:
        return QStringLiteral("ExcellentTopicViewController");
    case Entry::HomePageViewController:
        return QStringLiteral("HomePageViewController");
    case Entry::UserFavoriteRoom:
        return QStringLiteral("UserFavoriteRoom");
    case Entry::UserFollowingRoom:
        return QStringLiteral("UserFollowingRoom");
    case Entry::UserFansRoom:
        return QStringLiteral("UserFansRoom");
    case Entry::MessageCenterController:
        return QStringLiteral("MessageCenterController");
    case Entry::MoreController:
        return QStringLiteral("MoreController");
    case Entry::RegisterViewController:
        return QStringLiteral("RegisterViewController");
    }
    return QString();
}

UploadOpener registerUploadOpener(UploadOpener opener)
{
    // An empty opener is stored like any other, which leaves the slot without one.
    return std::exchange(uploadOpenerSlot(), std::move(opener));
}

UploadOpener uploadOpener()
{
    return uploadOpenerSlot();
}

} // namespace StartPageEntries
