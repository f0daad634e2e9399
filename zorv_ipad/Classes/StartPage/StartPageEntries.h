#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class ZorvViewController;

// The table of the main screens the start page opens. Each screen has an opener that builds it
// from the start page's arguments; the start page then pushes it (or lets it appear). An entry
// without an opener logs one line and opens nothing.
//
// A screen registers its opener with one line in the table at the top of StartPageEntries.cpp:
//
//     {Entry::MoreController, [](const Arguments &) -> ZorvViewController * { return new MoreController; }},
//
// Tests replace an opener with registerOpener() (and put the previous one back afterwards).
namespace StartPageEntries {

enum class Entry {
    UserMainRoom,                 // the own home room: userId, nickName
    ExcellentTopicViewController, // the curated topics: title
    HomePageViewController,       // a home channel: title, otherTitles
    UserFavoriteRoom,             // the own liked files: userId, nickName
    UserFollowingRoom,            // the own followed topics: userId, nickName
    UserFansRoom,                 // the own fans: userId, nickName
    MessageCenterController,      // nothing
    MoreController,               // nothing
    RegisterViewController,       // nothing
};

// What a screen is built from; the fields an entry does not use stay empty.
struct Arguments {
    QString userId;
    QString nickName;
    QString title;
    QStringList otherTitles;
    bool operator==(const Arguments &other) const = default;
};

// Builds the screen, not yet shown (the start page shows it); null opens nothing.
using Opener = std::function<ZorvViewController *(const Arguments &arguments)>;

// Sets an entry's opener (an empty one removes it); returns the one it replaces.
Opener registerOpener(Entry entry, Opener opener);
Opener opener(Entry entry);
// The screen's class name, for log lines.
QString entryName(Entry entry);

// The upload manager as the start page's upload menu drives it. Its opener makes it once, over the
// super view, its popovers pointing at the rectangle (in the super view) with that arrow direction.
// The functions are called only while `manager` is alive. Its opener, too, is set in
// StartPageEntries.cpp (builtInUploadOpener).
struct UploadStarter {
    QPointer<QObject> manager;
    std::function<void()> beginTakePhotoAndUpload;
    std::function<void()> beginUploadLocalPhoto;
};
using UploadOpener = std::function<UploadStarter(QWidget *superView, const QRect &popoverRect, int arrowDirection)>;

UploadOpener registerUploadOpener(UploadOpener opener);
UploadOpener uploadOpener();

} // namespace StartPageEntries
