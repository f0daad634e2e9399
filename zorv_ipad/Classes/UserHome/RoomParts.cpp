/*
 * Shared pieces for the room screens: the room menu, head buttons, action sheets and the handling
 * of file listings. stampListing turns a feed answer into a list of type-erased items, holding
 * files and possibly one withheld marker at the end. tileFor builds the widget for such an item,
 * toggleSelection keeps a selection of them, and filesOf takes the files back out. The functions
 * keep no state between calls; whatever changes is passed in by the caller.
 */
#include "RoomParts.h"

#include "File.h"
#include "FileItemView.h"
#include "FileList.h"
#include "IlegalFileItem.h"
#include "IlegalFileView.h"
#include "UserSocialRoom.h"
#include "ZorvActionSheet.h"
#include "ZorvButton.h"
#include "ZorvFormat.h"
#include "ZorvLabel.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <iterator>

namespace RoomParts {

// Only a null name is replaced. An empty string that is not null is returned as it is.
QString shownName(const QString &nickName)
{
    return nickName.isNull() ? QStringLiteral("他") : nickName;
}

// The order of the entries is a contract with openRoomOfMenu, which receives only the index.
// Adding or moving an entry here means changing its table in the same way.
MenuItemList roomMenu(const QString &nickName)
{
    const QString name = shownName(nickName);
    const struct {
        const char16_t *format;
        const char *icon;
    } entries[] = {{u"%@的空间", "main_room"},
                   {u"%@的粉丝", "fans_room"},
                   {u"%@的喜欢", "favorite_room"},
                   {u"%@关注的主题", "following_room"}};
    MenuItemList items;
    for (const auto &e : entries) {
        const QString icon = QLatin1String(e.icon);
        // Each icon name is a stem for two pictures: "fans_room" gives "fans_room_normal" here and
        // "fans_room_hover" for the hover icon.
        auto item = std::make_shared<MenuItem>(zformat(QString::fromUtf16(e.format), {name}),
                                               ZorvImage::named(icon + QStringLiteral("_normal")));
        item->mMenuIconHover = ZorvImage::named(icon + QStringLiteral("_hover"));
        items << item;
    }
    return items;
}

void openRoomOfMenu(int index, const QString &userId, const QString &nickName)
{
    // Same order as the entries of roomMenu: index 2, the favourites entry, opens kFavoriteRoom.
    static constexpr UserSocialRoom::Kind kinds[] = {UserSocialRoom::kMainRoom, UserSocialRoom::kFansRoom,
                                                     UserSocialRoom::kFavoriteRoom, UserSocialRoom::kFollowingRoom};
    // An index outside the table, such as -1, opens nothing.
    if (index < 0 || index >= int(std::size(kinds)))
        return;
    ZorvUIManager::showViewControllerWithNavigationController(UserSocialRoom::createRoom(kinds[index], userId, nickName),
                                                              true);
}

ZorvButton *headButton(QWidget *parent, const QRect &frame, const QString &base)
{
    auto *b = new ZorvButton(parent);
    b->setBackgroundImage(ZorvImage::named(base + QStringLiteral("_normal")), ZorvButton::Normal);
    b->setBackgroundImage(ZorvImage::named(base + QStringLiteral("_hover")), ZorvButton::Highlighted);
    b->setGeometry(frame);
    b->show();
    return b;
}

ZorvButton *deleteButton(QWidget *head)
{
    ZorvButton *b = headButton(head, QRect(823, 11, 100, 32), QStringLiteral("theme_remove"));
    b->setObjectName(QStringLiteral("roomDeleteButton"));
    b->setTitle(QStringLiteral("删除(0)"));
    b->setTitleColor(QColor(217, 68, 58));
    b->setFont(ZorvView::systemFont(15));
    // headButton has already shown the button, so it is hidden again here; it stays so until the
    // caller shows it.
    b->hide();
    return b;
}

ZorvButton *doneButton(QWidget *head)
{
    ZorvButton *b = headButton(head, QRect(933, 11, 70, 31), QStringLiteral("theme_removed"));
    b->setObjectName(QStringLiteral("roomDoneButton"));
    b->setTitle(QStringLiteral("完成"));
    b->setTitleColor(QColor(68, 68, 68));
    b->setFont(ZorvView::systemFont(15));
    b->hide();
    return b;
}

// Gives the button's rectangle in the view's coordinates, which is what the sheets are anchored
// to. Qt's mapTo requires the view to be an ancestor of the button. The fallback serves when
// either pointer is null.
QRect anchorOf(QWidget *button, QWidget *view, const QRect &fallback)
{
    return button && view ? QRect(button->mapTo(view, QPoint(0, 0)), button->size()) : fallback;
}

ZorvActionSheet *showMoreMenu(QObject *delegate, QWidget *view, QWidget *moreButton, const QStringList &entries,
                              const QString &emptyTitle)
{
    // With no entries the sheet still opens, showing emptyTitle and a single "OK" button. That
    // button is reported like an entry, so callers have to tell it from a real choice.
    const bool empty = entries.isEmpty();
    auto *sheet = new ZorvActionSheet(empty ? emptyTitle : QString(), delegate, QString(), QString(),
                                      empty ? QStringList{QStringLiteral("OK")} : entries);
    sheet->setObjectName(QStringLiteral("roomMoreMenu"));
    sheet->showFromRect(anchorOf(moreButton, view, QRect(957, 10, 20, 20)), view, true);
    return sheet;
}

ZorvActionSheet *showDeleteConfirm(QObject *delegate, QWidget *view, QWidget *deleteButton)
{
    auto *sheet = new ZorvActionSheet(QString(), delegate, QString(), QString(), {QStringLiteral("删除文件")});
    sheet->setObjectName(QStringLiteral("roomDeleteConfirm"));
    sheet->showFromRect(anchorOf(deleteButton, view, QRect(823, 10, 66, 33)), view, true);
    return sheet;
}

// Lets callers decide by title instead of position, which matters where the entries vary. A null
// sheet or an index out of range gives a null string.
QString chosenTitle(ZorvActionSheet *sheet, int index)
{
    return sheet && index >= 0 && index < sheet->buttonTitles().size() ? sheet->buttonTitles().at(index) : QString();
}

QString noFilesText(bool ownRoom)
{
    return ownRoom ? QStringLiteral("暂无文件,快上传一个吧") : QStringLiteral("暂无文件,您可以返回查看其它内容");
}

// Filters the listing in place, writes the room's user and topic onto each file kept, and rebuilds
// items from the result. The File objects are shared, so the stamped values are seen by everyone
// holding them.
void stampListing(FileList &list, const QString &userId, const QString &topicNodeId, qint32 topicStatus,
                  qint32 followStatus, QList<std::any> *items)
{
    QList<std::shared_ptr<File>> kept;
    kept.reserve(list.mList.size());
    for (const auto &f : std::as_const(list.mList)) {
        if (!f)
            continue;
        // A file with a non-zero status is left out and taken off both counters, while a null
        // record is skipped without counting. Of ten records with one null and two such files,
        // seven are kept and each counter falls by 2.
        if (f->mStatus != 0) {
            --list.mNodesNum;
            --list.mNodesTotalNum;
            continue;
        }
        f->mUserId = userId;
        f->mTopicNodeId = topicNodeId;
        f->mTopicStatus = topicStatus;
        f->mTopicFollowerStatus = followStatus;
        kept << f;
    }
    list.mList = kept;
    items->clear();
    // One place more than the files, for the withheld marker that may follow.
    items->reserve(kept.size() + 1);
    for (const auto &f : std::as_const(kept))
        items->append(f);
    // The values 1 and 2 each add one marker after the files, and 2 marks it as the user's own.
    // Any other value adds none.
    if (list.mIsNodesFilted == 1 || list.mIsNodesFilted == 2) {
        auto withheld = std::make_shared<IlegalFileItem>();
        withheld->myIlegalFile = list.mIsNodesFilted == 2;
        items->append(withheld);
    }
}

// The pointer form of any_cast gives null for another type instead of throwing, so the types are
// tried in turn. The match is exact: an item has to hold the very shared_ptr type named here.
// Anything else gives no tile.
QWidget *tileFor(const std::any &item, const QString &ownWithheldText, const QString &otherWithheldText)
{
    if (const auto *file = std::any_cast<std::shared_ptr<File>>(&item))
        return FileItemView::create(*file);
    if (const auto *withheld = std::any_cast<std::shared_ptr<IlegalFileItem>>(&item)) {
        if (!*withheld)
            return nullptr;
        auto *label = new ZorvLabel((*withheld)->myIlegalFile ? ownWithheldText : otherWithheldText);
        label->setObjectName(QStringLiteral("withheldTileLabel"));
        // The label runs from x = 40 to 189 in the 229 wide tile, leaving 40 on either side.
        label->setGeometry(40, 130, 149, 50);
        label->setNumberOfLines(2);
        label->setFont(ZorvView::systemFont(12));
        label->setTextColor(QColor(149, 149, 149));
        label->setAlignment(Qt::AlignCenter);
        auto *tile = new IlegalFileView(QRect(0, 0, 229, 191), 12, QPointF(115, 74), label);
        tile->setObjectName(QStringLiteral("withheldTile"));
        return tile;
    }
    return nullptr;
}

namespace {
// std::any cannot be compared, so items are told apart by the address of the record they share.
// Two File objects with equal contents therefore count as different items.
const void *recordOf(const std::any &item)
{
    if (const auto *f = std::any_cast<std::shared_ptr<File>>(&item))
        return f->get();
    if (const auto *w = std::any_cast<std::shared_ptr<IlegalFileItem>>(&item))
        return w->get();
    return nullptr;
}
} // namespace

// Returns whether the item holds a record at all, not whether the selection changed: selecting an
// item twice returns true both times and keeps one entry.
bool toggleSelection(QList<std::any> *selection, const std::any &item, bool select)
{
    const void *record = recordOf(item);
    if (!record)
        return false;
    qsizetype at = -1;
    for (qsizetype i = 0; i < selection->size(); ++i)
        if (recordOf(selection->at(i)) == record)
            at = i;
    // Adding only when the record is absent keeps it in the selection at most once, so removing a
    // single position is enough to deselect it.
    if (select && at < 0)
        selection->append(item);
    else if (!select && at >= 0)
        selection->removeAt(at);
    return true;
}

QList<std::shared_ptr<File>> filesOf(const QList<std::any> &items)
{
    QList<std::shared_ptr<File>> out;
    // Withheld markers and null files are passed over, so the result can be shorter than the
    // selection; the order is kept.
    for (const std::any &item : items)
        if (const auto *f = std::any_cast<std::shared_ptr<File>>(&item); f && *f)
            out << *f;
    return out;
}

} // namespace RoomParts
