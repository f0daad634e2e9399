/*
 * Runs the "more" screen: a menu on the left and one pane on the right. A selected row goes
 * through didSelectWithRow and paneForRow to a show method, and showPane then deletes the old pane
 * and puts in the new one. Which row means which pane depends on whether the user is signed in,
 * because the account row exists only then. mViewType remembers the current pane, so choosing it
 * again keeps its state. The controller is also the cache pane's delegate and shows a wait panel
 * during clearing.
 */
#include "MoreController.h"

#include "AboutView.h"
#include "AccountView.h"
#include "CacheView.h"
#include "FeedBackView.h"
#include "MoreGroupedCell.h"
#include "QFSystem.h"
#include "UploadListView.h"
#include "ZorvAppLog.h"
#include "ZorvImageView.h"
#include "ZorvLabel.h"
#include "ZorvListCell.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

namespace {

const QColor kGrey(68, 68, 68);

// A menu row: its text, the separator line and the selected background.
class MoreMenuCell : public ZorvListCell
{
public:
    MoreMenuCell(const QString &text, QWidget *parent = nullptr)
        : ZorvListCell(parent)
    {
        resize(265, MoreController::kMenuRowHeight);
        // Created before the label, so it lies beneath the text when it becomes visible.
        mSelectedBackground = new ZorvImageView(ZorvImage::named(QStringLiteral("more_left_select.png")), this);
        mSelectedBackground->setGeometry(0, 0, 264, MoreController::kMenuRowHeight);
        mSelectedBackground->hide();
        mLabel = new ZorvLabel(text, this);
        mLabel->setObjectName(QStringLiteral("menuText"));
        mLabel->setFont(ZorvView::systemFont(18));
        mLabel->setTextColor(kGrey);
        mLabel->setGeometry(10, 0, 245, 58);
        auto *line = new ZorvImageView(ZorvImage::named(QStringLiteral("more_left_sepline.png")), this);
        // Sits right under the label, which takes up 0 to 58.
        line->setGeometry(1, 58, 263, 1);
        setSelectionStyle(SelectionStyle::None);
    }
    void setSelected(bool selected, bool animated) override
    {
        // The highlight is switched here by hand, image and text colour together, since the cell's
        // selection style is None.
        ZorvListCell::setSelected(selected, animated);
        mSelectedBackground->setVisible(selected);
        mLabel->setTextColor(selected ? QColor(Qt::black) : kGrey);
    }
    ZorvLabel *label() const { return mLabel; }

private:
    ZorvImageView *mSelectedBackground = nullptr;
    ZorvLabel *mLabel = nullptr;
};

} // namespace

MoreController::MoreController(QObject *parent)
    : BasedMainViewController(parent)
{
}

MoreController::~MoreController()
{
    qCDebug(lcMore) << "MoreController dealloc";
}

// Maps a menu row to its pane. Row 1 is kAccount when signed in but kCache when signed out, and
// row 4 is kAbout when signed in but kNone when signed out. Negative rows and rows past the end
// also give kNone. The bounds 5 and 4 must match the array lengths and the row counts set in
// viewDidLoad.
int MoreController::paneForRow(int row, bool signedIn)
{
    static const int signedInPanes[] = {kUploadList, kAccount, kCache, kFeedBack, kAbout};
    static const int signedOutPanes[] = {kUploadList, kCache, kFeedBack, kAbout};
    if (row < 0)
        return kNone;
    if (signedIn)
        return row < 5 ? signedInPanes[row] : kNone;
    return row < 4 ? signedOutPanes[row] : kNone;
}

QString MoreController::rowText(int row, bool signedIn)
{
    // Goes through paneForRow, so the text and the pane opened by a row come from the same table.
    // A row without a pane gets an empty text.
    switch (paneForRow(row, signedIn)) {
    case kUploadList:
        return QStringLiteral("    上传列表");
    case kAccount:
        return QStringLiteral("    帐号设置");
    case kCache:
        return QStringLiteral("    缓存");
    case kFeedBack:
        return QStringLiteral("    建议反馈");
    case kAbout:
        return QStringLiteral("    关于");
    default:
        return QString();
    }
}

void MoreController::viewDidLoad()
{
    BasedMainViewController::viewDidLoad();
    setTitle(QStringLiteral("更多"));
    QWidget *body = mBodyView();

    auto *table = new ZorvListView(body);
    table->setObjectName(QStringLiteral("moreTable"));
    table->setGeometry(28, 22, 265, body->height() - 44);
    table->setRowHeight(kMenuRowHeight);
    // Set before the data source is attached, because numberOfRows returns it.
    mRowNum = QFSystem::isLoged() ? 5 : 4;
    table->setDataSource(this);
    table->setDelegate(this);
    mMoreTable = table;

    auto *content = new QWidget(body);
    content->setObjectName(QStringLiteral("moreContentView"));
    // The 331 is the left position of 303 plus a right margin of 28: a body 1024 wide gives 693,
    // ending at 996. The 44 is 22 above and 22 below.
    content->setGeometry(303, 22, body->width() - 331, body->height() - 44);
    MoreGroupedCell::setWhiteBackground(content);
    // Must be set before showUploadListView, as showPane returns without doing anything when there
    // is no content view.
    mContentView = content;

    table->reloadData();
    table->show();
    content->show();
    table->selectRow(0, false);
    // Opens the pane that belongs to the row marked above. Should the selection already have
    // opened it, showPane sees the same type and returns.
    showUploadListView();
}

int MoreController::numberOfRows(ZorvListView *)
{
    return int(mRowNum);
}

ZorvListCell *MoreController::cellForRow(ZorvListView *, int row)
{
    // A row not built yet yields null here and falls through to the creation below.
    if (ZorvListCell *cell = mCells.value(row))
        return cell;
    auto *cell = new MoreMenuCell(rowText(row, QFSystem::isLoged()));
    cell->setObjectName(QStringLiteral("Cell_%1").arg(row));
    mCells.insert(row, cell);
    return cell;
}

void MoreController::cellDidLeave(ZorvListView *, ZorvListCell *)
{
    // Cells are made once per row and kept with the table.
}

int MoreController::heightForRow(ZorvListView *, int)
{
    return kMenuRowHeight;
}

void MoreController::didSelectRow(ZorvListView *, int row)
{
    didSelectWithRow(row);
}

void MoreController::didSelectWithRow(int row)
{
    switch (paneForRow(row, QFSystem::isLoged())) {
    case kUploadList:
        showUploadListView();
        break;
    case kAccount:
        showAccountView();
        break;
    case kCache:
        showCacheView();
        break;
    case kFeedBack:
        showFeedBackView();
        break;
    case kAbout:
        showAboutView();
        break;
    default:
        break;
    }
}

// Swaps the pane on the right. The make function gets the content view's rectangle and returns a
// new pane without a parent; setParent then hands it to the content view, which owns it from there
// on.
template <class Make>
void MoreController::showPane(int type, Make make)
{
    // Choosing the current row again returns here, so for example a half-written feedback text is
    // not lost.
    if (mViewType == type || !mContentView)
        return;
    mViewType = type;
    // The old pane goes before the new one is made, so two panes do not exist side by side.
    removeContentViewContent();
    QWidget *pane = make(mContentView->rect());
    pane->setParent(mContentView);
    pane->setObjectName(QStringLiteral("morePane"));
    // Qt hides a widget when its parent changes, so it has to be shown explicitly.
    pane->show();
}

void MoreController::showUploadListView()
{
    showPane(kUploadList, [](const QRect &frame) { return new UploadListView(frame); });
}

void MoreController::showAccountView()
{
    showPane(kAccount, [](const QRect &frame) { return new AccountView(frame); });
}

void MoreController::showCacheView()
{
    showPane(kCache, [this](const QRect &frame) {
        auto *pane = new CacheView(frame);
        // Lets the pane report the begin and end of a clearing to this controller.
        pane->setDelegate(this);
        return pane;
    });
}

void MoreController::showFeedBackView()
{
    showPane(kFeedBack, [](const QRect &frame) { return new FeedBackView(frame); });
}

void MoreController::showAboutView()
{
    showPane(kAbout, [](const QRect &frame) { return new AboutView(frame); });
}

void MoreController::removeContentViewContent()
{
    if (!mContentView)
        return;
    // Direct children only: deleting a child takes its descendants along, and a recursive list
    // would still hold pointers to them.
    const QList<QWidget *> children = mContentView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        delete child;
}

QWidget *MoreController::currentPane() const
{
    // Found by the name that showPane gives it, so no separate pointer has to be kept up to date.
    return mContentView ? mContentView->findChild<QWidget *>(QStringLiteral("morePane"), Qt::FindDirectChildrenOnly)
                        : nullptr;
}

void MoreController::onClearCacheBegin()
{
    QWidget *v = view();
    // Placed on the controller's whole view, not in the content view, so replacing a pane does not
    // delete it. The 130 by 130 panel is centred.
    ZorvUIManager::showZorvActivityInview(v, ZorvView::centeredRect(QSize(130, 130), QRectF(v->rect()).center()),
                                          kWaitPanelTag, QStringLiteral("请稍候..."),
                                          ZorvImage::named(QStringLiteral("loading_bg.png")));
}

void MoreController::onClearCacheEnd()
{
    // Uses the same view and tag as onClearCacheBegin; both must agree for the panel to be found.
    ZorvUIManager::removeZorvActivityInview(view(), kWaitPanelTag);
}
