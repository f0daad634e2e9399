/*
 * Keeps the process-wide registrations through which the start page reaches other screens: a table
 * of openers by entry, one upload opener and a camera override. Each lives in a function-local
 * static behind a reference-returning accessor, so it is built at first use, whichever code
 * registers first. The setters hand back the previous value, which lets a caller put it back
 * later.
 */
#include "StartPageEntries.h"

#include "RegisterViewController.h"

#include <QHash>
#include <QMediaDevices>

namespace StartPageEntries {
namespace {
QHash<int, Opener> &openers()
{
    // Only this entry has an opener from the start. Inside the namespace the plain name is the
    // enumerator, so the class needs the leading `::`.
    static QHash<int, Opener> table{
        {RegisterViewController, [](const Arguments &) -> ZorvViewController * { return new ::RegisterViewController; }},
    };
    return table;
}

UploadOpener &uploadOpenerRef()
{
    static UploadOpener opener;
    return opener;
}

int &cameraForTest()
{
    // Negative asks the system, 0 means no camera, and a positive value means there is one.
    static int available = -1;
    return available;
}
} // namespace

Opener setOpener(Entry entry, Opener opener)
{
    // Copied out before the table changes; an entry with no opener yields an empty function.
    Opener previous = openers().value(entry);
    if (opener)
        openers().insert(entry, std::move(opener));
    else
        openers().remove(entry);
    return previous;
}

Opener opener(Entry entry)
{
    return openers().value(entry);
}

QString entryName(Entry entry)
{
    switch (entry) {
    case UserMainRoom:
        return QStringLiteral("UserMainRoom");
    case ExcellentTopicViewController:
        return QStringLiteral("ExcellentTopicViewController");
    case HomePageViewController:
        return QStringLiteral("HomePageViewController");
    case UserFavoriteRoom:
        return QStringLiteral("UserFavoriteRoom");
    case UserFollowingRoom:
        return QStringLiteral("UserFollowingRoom");
    case UserFansRoom:
        return QStringLiteral("UserFansRoom");
    case MessageCenterController:
        return QStringLiteral("MessageCenterController");
    case MoreController:
        return QStringLiteral("MoreController");
    case RegisterViewController:
        return QStringLiteral("RegisterViewController");
    }
    // Reached only for a value outside the enumeration, which gets a null string.
    return QString();
}

UploadOpener setUploadOpener(UploadOpener opener)
{
    UploadOpener previous = uploadOpenerRef();
    uploadOpenerRef() = std::move(opener);
    return previous;
}

UploadOpener uploadOpener()
{
    return uploadOpenerRef();
}

bool hasCamera()
{
    if (cameraForTest() >= 0)
        return cameraForTest() > 0;
    return !QMediaDevices::videoInputs().isEmpty();
}

void setCameraAvailableForTest(int available)
{
    cameraForTest() = available;
}
} // namespace StartPageEntries
