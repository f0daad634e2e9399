/*
 * Turns what is typed in an account field into a list of full addresses and reports the one
 * picked. updateWithInput() splits the text at the "@", filters the configured domains and has
 * reloadData() rebuild the model, after which fitHeight() sizes the view to the rows. The model
 * belongs to the controller and exists before the view, so input can be handled before anything is
 * on screen; viewDidLoad() attaches the table and reloads to apply the height. A tap goes through
 * didSelectRow() to the delegate.
 */
#include "ZorvEmailTipTableController.h"

#include "PathOperator.h"
#include "ZorvImageView.h"
#include "ZorvSettings.h"
#include "ZorvView.h"

#include "ZorvFoundationLog.h"

#include <QListView>
#include <QStyledItemDelegate>
#include <QStandardItemModel>

namespace {
// The list's view: its background and table always fill it, also while its height animates.
class EmailTipView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Background and table get the same rectangle; children that are not widgets are passed
        // over.
        for (QObject *child : children())
            if (auto *w = qobject_cast<QWidget *>(child))
                w->setGeometry(rect());
    }
};

// A row's text starts a table cell's inset from the list's border.
class InsetRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kTextInset = 10;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the left edge moves, so the text loses 10 pixels of width: a row 200 wide leaves
        // 190.
        option->rect.adjust(kTextInset, 0, 0, 0);
    }
};
} // namespace

ZorvEmailTipTableController::ZorvEmailTipTableController(const QSizeF &viewSize, const QString &input,
                                                         const ZorvImage &mailTipTablebkgImg, QObject *parent)
    : ZorvViewController(parent)
    , mEmailTypeArray(ZorvSettings::emailDomains())
    , mViewSize(viewSize)
    , mBkgImage(mailTipTablebkgImg)
    , mModel(new QStandardItemModel(this))
{
    // Fills the model only. The view is not loaded yet, so fitHeight() returns early.
    updateWithInput(input);
}

void ZorvEmailTipTableController::loadView()
{
    auto *v = new EmailTipView;
    v->setObjectName(QStringLiteral("emailTipView"));
    v->setFocusPolicy(Qt::NoFocus);
    setView(v);
}

void ZorvEmailTipTableController::viewDidLoad()
{
    const QRect frame(0, 0, int(mViewSize.width()), int(mViewSize.height()));
    view()->setGeometry(frame);
    // Created before the table, so it lies beneath it; the table's background is transparent to
    // let it show through.
    mMailTipTablebkgView = new ZorvImageView(mBkgImage, view());
    mMailTipTablebkgView->setObjectName(QStringLiteral("mailTipTablebkgView"));
    mMailTipTablebkgView->setGeometry(frame);

    mTableView = new QListView(view());
    mTableView->setObjectName(QStringLiteral("emailTipTable"));
    mTableView->setGeometry(frame);
    mTableView->setFocusPolicy(Qt::NoFocus);
    // The viewport is a widget of its own and receives the clicks, so it must refuse the focus as
    // well.
    mTableView->viewport()->setFocusPolicy(Qt::NoFocus);
    mTableView->setFrameShape(QFrame::NoFrame);
    mTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mTableView->setSelectionMode(QAbstractItemView::NoSelection);
    mTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mTableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    mTableView->setUniformItemSizes(true);
    mTableView->setAutoFillBackground(false);
    mTableView->viewport()->setAutoFillBackground(false);
    mTableView->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    mTableView->setItemDelegate(new InsetRowDelegate(mTableView));
    mTableView->setModel(mModel);
    connect(mTableView, &QListView::clicked, this, &ZorvEmailTipTableController::didSelectRow);
    // The rows exist already from the constructor; this run gives the loaded view its height.
    reloadData();
}

QString ZorvEmailTipTableController::emailAtRow(int row) const
{
    // A row out of range gives the name and "@" with no domain, because value() returns an empty
    // string there.
    return mInputText + QLatin1Char('@') + mShowEmailArray.value(row);
}

int ZorvEmailTipTableController::fittingHeight() const
{
    // With a maximum of 140, 3 rows give 105 and 6 rows give 140 instead of 210; the remaining
    // rows are reached by scrolling.
    return qMin(kRowHeight * numberOfRows(), int(mViewSize.height()));
}

void ZorvEmailTipTableController::updateWithInput(const QString &input)
{
    qCDebug(lcEmailTip).noquote() << QStringLiteral("updateWithInput input=%1").arg(input);
    // Filtering works on a copy, so domains dropped for one input can return when the user deletes
    // a character.
    QStringList shown = mEmailTypeArray;
    const qsizetype at = PathOperator::firstIndexOfChar(input, QLatin1Char('@'));
    if (at < 0) {
        mInputText = input;
    } else {
        // "bob@g" gives the name "bob" and keeps the domains starting with "g". "bob" and "bob@"
        // both keep the full list. Case counts, so "G" does not match a domain written with "g".
        mInputText = input.left(at);
        const QString suffix = input.mid(at + 1);
        if (!suffix.isEmpty()) {
            shown.removeIf([&suffix](const QString &domain) {
                return domain.size() < suffix.size() || !domain.startsWith(suffix, Qt::CaseSensitive);
            });
        }
    }
    mShowEmailArray = shown;
    reloadData();
}

void ZorvEmailTipTableController::reloadData()
{
    mModel->clear();
    const QFont font = ZorvView::systemFont(16);
    const QColor grey(68, 68, 68, int(0.9 * 255));
    for (int row = 0; row < numberOfRows(); ++row) {
        auto *item = new QStandardItem(emailAtRow(row));
        item->setEditable(false);
        item->setFont(font);
        item->setForeground(grey);
        // The same row height that fittingHeight() multiplies by; if the two differed, the view
        // would cut rows off or leave a gap.
        item->setData(QSize(int(mViewSize.width()), kRowHeight), Qt::SizeHintRole);
        mModel->appendRow(item);
    }
    fitHeight();
}

void ZorvEmailTipTableController::fitHeight()
{
    // Returns before view() is used, as updateWithInput() may run before the view is loaded.
    if (!isViewLoaded())
        return;
    QWidget *v = view();
    // Never taller than its rows, also while it drops down or closes: no blank part lies over the form.
    v->setMaximumHeight(fittingHeight());
    // Follows the new maximum because Qt limits a widget's height to it: growing from 1 row to 3
    // in the other order would stop at 35 instead of 105.
    v->setGeometry(v->x(), v->y(), v->width(), fittingHeight());
    // Without rows it is not there at all, so a tap reaches what lies under it.
    if (v->parentWidget())
        v->setVisible(numberOfRows() > 0);
}

void ZorvEmailTipTableController::didSelectRow(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString email = emailAtRow(index.row());
    // A delegate that has been destroyed reads as null here, and one without the interface fails
    // the cast; either way the tap has no effect.
    if (auto *d = dynamic_cast<ZorvEmailTipTableControllerDelegate *>(mDelegate.data()))
        d->ZorvEmailTipTableController_didSelectEmail(this, email);
}
