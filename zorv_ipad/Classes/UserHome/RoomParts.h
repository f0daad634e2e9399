#pragma once

#include "MenuItem.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <any>
#include <memory>

class QObject;
class QWidget;
class ZorvActionSheet;
class ZorvButton;
struct File;
struct FileList;

// What the topic room and the folder room build alike: the title menu, the head and body buttons,
// the listing's stamping, the grid tiles and the edit-mode selection.
namespace RoomParts {

// The nickname as the rooms write it: "他" while it is not known.
QString shownName(const QString &nickName);
// The four entries "%@的空间", "%@的粉丝", "%@的喜欢", "%@关注的主题" with their icons.
MenuItemList roomMenu(const QString &nickName);
// Opens the room of a title-menu entry for the user: 0 his space, 1 his fans, 2 his likes, 3 the
// topics he follows, pushed with animation; other indexes open nothing.
void openRoomOfMenu(int index, const QString &userId, const QString &nickName);

// A head button at the frame with "<base>_normal" and "<base>_hover".
ZorvButton *headButton(QWidget *parent, const QRect &frame, const QString &base);
// The edit mode's "删除(0)" and "完成" buttons, hidden.
ZorvButton *deleteButton(QWidget *head);
ZorvButton *doneButton(QWidget *head);

// The button's frame in the view, where a menu from it points; `fallback` without a button.
QRect anchorOf(QWidget *button, QWidget *view, const QRect &fallback);
// The more menu with the entries, or, without any, `emptyTitle` over one "OK"; shown from the more
// button's frame in the view, its arrow on the button. The delegate is a QObject implementing
// ZorvActionSheetDelegate.
ZorvActionSheet *showMoreMenu(QObject *delegate, QWidget *view, QWidget *moreButton, const QStringList &entries,
                              const QString &emptyTitle);
// The edit mode's confirmation with its one button "删除文件", shown from the delete button's frame.
ZorvActionSheet *showDeleteConfirm(QObject *delegate, QWidget *view, QWidget *deleteButton);
// The title of the sheet's button at the index; null for none (a tap outside).
QString chosenTitle(ZorvActionSheet *sheet, int index);

// "暂无文件,快上传一个吧" in one's own room, else "暂无文件,您可以返回查看其它内容".
QString noFilesText(bool ownRoom);

// Drops the nodes whose status is not 0 (the counts drop with them), stamps the others with the
// topic, and gives the grid's items: the nodes, then one withheld-files item when the list's filter
// flag is 1 (another user's files) or 2 (the viewer's own).
void stampListing(FileList &list, const QString &userId, const QString &topicNodeId, qint32 topicStatus,
                  qint32 followStatus, QList<std::any> *items);

// The grid tile of an item: a file or folder tile, or the withheld-files tile with the room's two
// texts (own files withheld, another's withheld); none for anything else.
QWidget *tileFor(const std::any &item, const QString &ownWithheldText, const QString &otherWithheldText);

// Adds (select) or removes the item, by the record it shares; NO for an empty item.
bool toggleSelection(QList<std::any> *selection, const std::any &item, bool select);
// The files among the items.
QList<std::shared_ptr<File>> filesOf(const QList<std::any> &items);

} // namespace RoomParts
