/*
 * Shows the button for choosing where to save and, below it, a footer with the user's space: a bar
 * and a legend of used, needed and remaining amounts. The footer is computed from the user's quota
 * and used size, read afresh on each build, and from mSavedFileSize. updateFooterViewWithFileSize
 * changes that size by discarding the footer's widgets and building them again. A press on the
 * button goes to the delegate, and the chosen path comes back through updateSavePathLable.
 */
#include "SaveToZorvView.h"

#include "QMUserCenterManager.h"
#include "UploadTipView.h"
#include "ZorvButton.h"
#include "ZorvFileSystemUtility.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"

#include <QLabel>

namespace {
constexpr int kTipHeight = 40;
constexpr int kMinMark = 2;
constexpr int kLegendIcon = 12;

QColor greyOf(double v)
{
    // Maps 0..1 to 0..255: 0.267 gives 68 and 0.584 gives 149.
    const int g = qRound(v * 255);
    return QColor(g, g, g);
}

QLabel *textLabel(QWidget *parent, const QString &text, int pixelSize, const QColor &color, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    // Text is shown literally, so characters that look like markup are not interpreted.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    l->setText(text);
    l->adjustSize();
    return l;
}

// A share of the bar: the whole bar for a quota of 0 unless the amount is 0 too.
int share(int barWidth, quint64 amount, quint64 total)
{
    if (total == 0)
        return amount == 0 ? 0 : barWidth;
    // Worked in floating point because width times bytes could wrap as a 64-bit integer. The
    // result is cut down: a third of a 280 wide bar is 93.
    return int(double(barWidth) * double(amount) / double(total));
}

ZorvImageView *barPart(QWidget *parent, const QString &image, const QRect &frame)
{
    auto *v = new ZorvImageView(parent);
    v->setObjectName(image);
    v->setImage(ZorvImage::named(image));
    v->setGeometry(frame);
    return v;
}
} // namespace

SaveToZorvView::SaveToZorvView(const QRect &frame, quint64 savedFileSize, QWidget *parent)
    : QWidget(parent)
    , mSavedFileSize(savedFileSize)
{
    setObjectName(QStringLiteral("saveToZorvView"));
    setGeometry(frame);
    const int w = frame.width(), h = frame.height();
    // Created first, so it lies beneath the content and footer widgets added after it.
    barPart(this, QStringLiteral("saveTo_space_bg"), QRect(0, h - 102, w, 102));
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("saveContent"));
    content->setGeometry(0, 0, w, h - kFooterHeight);
    QLabel *prompt = textLabel(content, QStringLiteral("请选择转存位置"), 16, greyOf(0.267), QStringLiteral("savePrompt"));
    prompt->setGeometry(20, 22, 200, 30);
    mSelectDirBtn = new ZorvButton(content);
    mSelectDirBtn->setObjectName(QStringLiteral("selectDirBtn"));
    mSelectDirBtn->setGeometry((w - 280) / 2, 56, 280, 40);
    mSelectDirBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("saveTo_path_normal")));
    mSelectDirBtn->setBackgroundImage(ZorvImage::named(QStringLiteral("saveTo_path_hover")), ZorvButton::Highlighted);
    mSelectDirBtn->setImage(ZorvImage::named(QStringLiteral("folder_small")));
    mSelectDirBtn->setImage(ZorvImage::named(QStringLiteral("folder_small")), ZorvButton::Highlighted);
    mSelectDirBtn->setTitleColor(Qt::black);
    mSelectDirBtn->setTitleColor(Qt::white, ZorvButton::Highlighted);
    mSelectDirBtn->setContentLeftAligned(true, 10);
    mSelectDirBtn->setTitle(QStringLiteral("点击选择"));
    connect(mSelectDirBtn, &ZorvButton::clicked, this, [this] { onButton(mSelectDirBtn); });

    mFooterView = new QWidget(this);
    mFooterView->setObjectName(QStringLiteral("saveFooter"));
    mFooterView->setGeometry(0, h - kFooterHeight, w, kFooterHeight);
    loadFooterView(mFooterView);
}

void SaveToZorvView::onButton(QObject *sender)
{
    if (sender == mSelectDirBtn)
        if (SaveToZorvViewDelegate *d = mDelegate.get())
            d->selectDir();
}

void SaveToZorvView::updateSavePathLable(const QString &title)
{
    mSelectDirBtn->setTitle(title);
    mSelectDirBtn->setToolTip(title);
}

void SaveToZorvView::addSpaceAlert(const QString &text)
{
    delete mTipView.data();
    mTipView = nullptr;
    // A null string only removes the current tip.
    if (text.isNull())
        return;
    const int w = width() - 60;
    mTipView = UploadTipView::create(this, QRect((width() - w) / 2, (height() - kTipHeight) / 2, w, kTipHeight), text);
}

void SaveToZorvView::updateFooterViewWithFileSize(quint64 size)
{
    mSavedFileSize = size;
    // Direct children only: deleting one also deletes its own children, so a recursive list would
    // hold pointers already freed.
    qDeleteAll(mFooterView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    loadFooterView(mFooterView);
}

void SaveToZorvView::spaceWidths(int barWidth, quint64 total, quint64 used, quint64 save, int *usedWidth,
                                 int *saveWidth)
{
    // Usage above the quota fills the bar instead of running past it.
    int u = used > total ? barWidth : share(barWidth, used, total);
    // Any non-zero amount gets at least kMinMark pixels: 1 used of 1000 on a 300 wide bar would
    // otherwise round to 0 and vanish.
    if (u < kMinMark && used != 0)
        u = kMinMark;
    // The second part starts one pixel inside the first, matching the u - 1 in
    // zorvSpaceViewWithFrame; change both together. On a 300 wide bar with a total of 1000, 400
    // used and 300 to save give widths 120 and 90. With 900 used, the parts are 270 and 90, and
    // since 269 + 90 passes 300 the second is cut to 31.
    const int x = u - 1;
    int s = share(barWidth, save, total);
    if (s < kMinMark && save != 0)
        s = kMinMark;
    else if (x + s > barWidth)
        s = qMax(0, barWidth - x);
    *usedWidth = u;
    *saveWidth = s;
}

QWidget *SaveToZorvView::zorvSpaceViewWithFrame(const QRect &frame, quint64 totalSize, quint64 usedSize,
                                                quint64 saveFileSize, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("spaceBar"));
    bar->setGeometry(frame);
    const int b = frame.width(), h = frame.height();
    // The order of creation is the stacking order: the unused ground spans the bar, the used part
    // covers it, and the part to be used overlaps the used one by a pixel.
    barPart(bar, QStringLiteral("unUsedSpace"), QRect(0, 0, b, h));
    int u = 0, s = 0;
    spaceWidths(b, totalSize, usedSize, saveFileSize, &u, &s);
    barPart(bar, QStringLiteral("usedSpace"), QRect(0, 0, u, h));
    barPart(bar, QStringLiteral("willUseSpace"), QRect(u - 1, 0, s, h));
    return bar;
}

void SaveToZorvView::loadFooterView(QWidget *footer)
{
    const quint64 q = QMUserCenterManager::getUserSpaceCapability();
    const quint64 u = QMUserCenterManager::getUserSpaceUsedSize();
    const quint64 s = mSavedFileSize;
    // Signed, because the save may not fit: 10 total, 8 used and 5 to save give -3, which the
    // legend shows as 0. Unsigned values would wrap to a huge remainder.
    const qint64 left = qint64(q) - qint64(u) - qint64(s);
    const QColor grey = greyOf(0.584);
    QLabel *title = textLabel(footer, QStringLiteral("空间使用"), 14, grey, QStringLiteral("spaceTitle"));
    title->move(20, 10);
    QLabel *total = textLabel(footer, zformat(QStringLiteral("共: %@"), {ZorvFileSystemUtility::formattedFileSize(q)}),
                              13, grey, QStringLiteral("spaceTotal"));
    // QRect::right() is the last pixel inside the rectangle, so + 1 reaches the edge and + 5 is
    // the gap. A title at 20 and 56 wide puts this label at 81.
    total->move(title->geometry().right() + 1 + 5, 10 + (title->height() - total->height()) / 2);
    zorvSpaceViewWithFrame(QRect(10, 33, footer->width() - 20, 31), q, u, s, footer);

    const int y = footer->height() - 28;
    int x = 20;
    const struct {
        const char *icon;
        QString text;
        const char *name;
    } legend[] = {
        {"usedSpace_small", zformat(QStringLiteral("已使用:%@"), {ZorvFileSystemUtility::formattedFileSize(u)}), "spaceUsed"},
        {"willUseSpace_small", zformat(QStringLiteral("本次使用:%@"), {ZorvFileSystemUtility::formattedFileSize(s)}),
         "spaceThisSave"},
        {"unUsedSpace_small",
         zformat(QStringLiteral("剩余:%@"), {ZorvFileSystemUtility::formattedFileSize(left > 0 ? quint64(left) : 0)}),
         "spaceLeft"},
    };
    for (const auto &entry : legend) {
        QLabel *label = textLabel(footer, entry.text, 12, grey, QString::fromLatin1(entry.name));
        auto *icon = barPart(footer, QString::fromLatin1(entry.icon),
                             QRect(x, y + (label->height() - kLegendIcon) / 2, kLegendIcon, kLegendIcon));
        // Replaces the image name that barPart set as object name, so each icon is found by its
        // legend entry.
        icon->setObjectName(QString::fromLatin1(entry.name) + QStringLiteral("Icon"));
        label->move(x + kLegendIcon, y);
        // Each entry starts where the previous text ended, so longer sizes push the following ones
        // to the right.
        x = label->geometry().right() + 1 + 5;
    }
    // Widgets added to a parent already on screen stay hidden until shown, which is the case when
    // the footer is rebuilt. Children of these widgets appear along with them.
    for (QWidget *w : footer->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->show();
}
