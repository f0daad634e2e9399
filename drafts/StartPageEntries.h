#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class ZorvViewController;

// The main screens the start page opens, each through an opener its screen registers. An entry
// without an opener logs a line and opens nothing.
namespace StartPageEntries {

enum Entry {
    UserMainRoom,
    ExcellentTopicViewController,
    HomePageViewController,
    UserFavoriteRoom,
    UserFollowingRoom,
    UserFansRoom,
    MessageCenterController,
    MoreController,
    RegisterViewController,
};

// What a screen is built from: a user (id and nickname) for the rooms, a title and the other
// titles for the channels and the curated topics; nothing for the rest.
struct Arguments {
    QString userId;
    QString nickName;
    QString title;
    QStringList otherTitles;
    bool operator==(const Arguments &other) const = default;
};

// Builds the screen; the start page pushes it (or lets it appear).
using Opener = std::function<ZorvViewController *(const Arguments &)>;

// Replaces an entry's opener (an empty one removes it); returns the previous one.
Opener setOpener(Entry entry, Opener opener);
Opener opener(Entry entry);
// The screen's class name, for log lines.
QString entryName(Entry entry);

// The upload starter the start page makes once, from its upload menu.
class UploadStarter
{
public:
    virtual ~UploadStarter() = default;
    virtual void beginTakePhotoAndUpload() = 0;
    virtual void beginUploadLocalPhoto() = 0;
};
// Makes the upload starter in the view, its popover pointing at the rectangle with that arrow.
using UploadOpener = std::function<UploadStarter *(QWidget *superView, const QRect &popoverRect, int arrowDirection)>;
UploadOpener setUploadOpener(UploadOpener opener);
UploadOpener uploadOpener();

// Whether the device has a camera; a test may set the answer (a negative value: ask the system).
bool hasCamera();
void setCameraAvailableForTest(int available);

} // namespace StartPageEntries
