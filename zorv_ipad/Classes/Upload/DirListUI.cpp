/*
 * Shows one level of a directory tree as a table of folders and topics. The owner fills
 * mCurrentDirArray and sets mDelegate; the list then asks this object for its rows, and a tap
 * hands the chosen record to the delegate, which decides what to do next. Nothing here reloads the
 * table when the array changes, so whoever changes it must do so.
 */
#include "DirListUI.h"

#include "ZorvAppLog.h"
#include "ZorvImageView.h"
#include "ZorvListCell.h"

#include <QLabel>

namespace {
QLabel *label(QWidget *parent, const QRect &frame, int pixelSize, const QColor &color, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    // Names are shown literally; with automatic detection, one that looks like HTML would be
    // rendered as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

void setElided(QLabel *l, const QString &text)
{
    // Measures with the label's current font and width, so both must be set first, as label()
    // does. The middle is cut so that the start and end of a long name stay readable, and the
    // tooltip keeps the whole name.
    l->setText(l->fontMetrics().elidedText(text, Qt::ElideMiddle, l->width()));
    l->setToolTip(text);
}
} // namespace

DirListUI::DirListUI(const QSize &size, QObject *parent)
    : ZorvViewController(parent)
    , mSize(size)
{
}

void DirListUI::loadView()
{
    auto *list = new ZorvListView;
    list->setObjectName(QStringLiteral("dirList"));
    list->setGeometry(0, 0, mSize.width(), mSize.height());
    list->setRowHeight(kRowHeight);
    list->setDataSource(this);
    list->setDelegate(this);
    setView(list);
}

ZorvListView *DirListUI::tableView()
{
    // The unchecked cast relies on loadView() having installed a ZorvListView as the view.
    return static_cast<ZorvListView *>(view());
}

QString DirListUI::kindText(const DirRecord &record)
{
    // The type names mislead here: a File record is a folder in the picker and a Folder record is
    // a topic. A null pointer of either kind gives an empty label.
    if (std::holds_alternative<std::shared_ptr<File>>(record))
        return std::get<std::shared_ptr<File>>(record) ? QStringLiteral("文件夹") : QString();
    const auto &topic = std::get<std::shared_ptr<Folder>>(record);
    if (!topic)
        return QString();
    switch (topic->mDirStatus) {
    case 1:
        return QStringLiteral("公开主题");
    case 3:
    case 5:
        return QStringLiteral("申请访问主题");
    case 4:
        return QStringLiteral("回答问题主题");
    case 100:
        return QStringLiteral("精品主题");
    default:
        return QStringLiteral("私有主题");
    }
}

int DirListUI::numberOfRows(ZorvListView *)
{
    return int(mCurrentDirArray.size());
}

ZorvListCell *DirListUI::cellForRow(ZorvListView *list, int row)
{
    auto *cell = new ZorvListCell;
    cell->setObjectName(QStringLiteral("dirCell"));
    cell->resize(list->width(), kRowHeight);
    auto *icon = new ZorvImageView(cell);
    icon->setObjectName(QStringLiteral("dirIcon"));
    icon->setGeometry(3, 0, 55, 55);
    QLabel *name = label(cell, QRect(68, 10, 250, 20), 16, Qt::black, QStringLiteral("dirName"));
    // 0.45 * 255 = 114.75, rounded to 115 for all three channels.
    const int grey = qRound(kKindGrey * 255);
    QLabel *kind = label(cell, QRect(68, 30, 150, 20), 14, QColor(grey, grey, grey), QStringLiteral("dirKind"));
    // An out-of-range row still gets a cell, with blank labels, rather than null.
    if (row < 0 || row >= mCurrentDirArray.size())
        return cell;
    const DirRecord &record = mCurrentDirArray.at(row);
    QString text;
    // Tests both the kind of record and its pointer. A null record matches neither branch and
    // leaves the row without icon or name.
    if (const auto *dir = std::get_if<std::shared_ptr<File>>(&record); dir && *dir) {
        icon->setImage(ZorvImage::named(QStringLiteral("select_folder_icon")));
        text = (*dir)->mName;
        qCDebug(lcUploadScreens) << "cellFrame" << zrectDescription(cell->geometry()) << "folder";
    } else if (const auto *topic = std::get_if<std::shared_ptr<Folder>>(&record); topic && *topic) {
        icon->setImage(ZorvImage::named(QStringLiteral("select_topic_icon")));
        text = (*topic)->mName;
        qCDebug(lcUploadScreens) << "cellFrame" << zrectDescription(cell->geometry()) << "topic";
    }
    setElided(name, text);
    kind->setText(kindText(record));
    return cell;
}

void DirListUI::didSelectRow(ZorvListView *list, int row)
{
    // The highlight is cleared before the delegate runs, so the row isn't left selected whatever
    // the delegate does with the list.
    list->deselectRow(row);
    if (row >= 0 && row < mCurrentDirArray.size() && mDelegate)
        mDelegate->onGoSubDir(mCurrentDirArray.at(row));
}
