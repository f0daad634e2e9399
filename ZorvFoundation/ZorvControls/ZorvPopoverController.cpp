#include "ZorvPopoverController.h"

#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvFoundationLog.h"

#include <QLoggingCategory>
#include <QShortcut>

ZorvPopoverController::ZorvPopoverController(QWidget *contentView, QObject *parent)
    : ZorvViewController(parent), mMenuViewPtr(contentView)
{
}

ZorvPopoverController::ZorvPopoverController(QWidget *contentView, const ZorvImage &headerBackImage,
                                             const ZorvImage &midBackImage, const ZorvImage &footerBackImage,
                                             QObject *parent)
    : ZorvViewController(parent),
      mMenuViewPtr(contentView),
      mHeaderBackImage(headerBackImage),
      mMidBackImage(midBackImage),
      mFooterBackImage(footerBackImage)
{
}

ZorvPopoverController::~ZorvPopoverController()
{
    qCDebug(lcPopover) << "ZorvPopoverController dealloc";
    mDelegatePtr = nullptr;
    // A content view never shown belongs to nobody else.
    if (mMenuViewPtr && !mMenuViewPtr->parentWidget())
        delete mMenuViewPtr.data();
}

void ZorvPopoverController::setMMenuView(QWidget *v)
{
    mMenuViewPtr = v;
}

void ZorvPopoverController::viewDidLoad()
{
    view()->setGeometry(0, 0, 1024, 768);
    view()->setObjectName(QStringLiteral("ZorvPopoverView"));
    mTap = new ZorvButton(view());
    mTap->setObjectName(QStringLiteral("popoverTapLayer"));
    mTap->setGeometry(0, 0, 1024, 768);
    connect(mTap, &ZorvButton::clicked, this, [this] { backgroundTap(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), view(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { backgroundTap(); });
    auto makePiece = [this](const ZorvImage &image, const char *name) {
        auto *piece = new ZorvImageView(image, view());
        piece->setObjectName(QLatin1String(name));
        if (image.isNull())
            piece->setBackgroundColor(Qt::black);
        // Touches on the frame go to the layer under it.
        piece->setAttribute(Qt::WA_TransparentForMouseEvents);
        piece->hide();
        return piece;
    };
    mHeaderView = makePiece(mHeaderBackImage, "popoverTop");
    mMidView = makePiece(mMidBackImage, "popoverMid");
    mFooterView = makePiece(mFooterBackImage, "popoverDown");
}

bool ZorvPopoverController::isPresented() const
{
    return isViewLoaded() && const_cast<ZorvPopoverController *>(this)->view()->parentWidget() != nullptr;
}

void ZorvPopoverController::presentZorvPopoverFromRect(const QRect &rect, QWidget *inView, bool)
{
    if (!mMenuViewPtr || !inView)
        return;
    QWidget *v = view();
    const bool wasShown = isPresented() && v->isVisible();
    if (!wasShown)
        mKeys.save(inView->window());
    v->setParent(inView);
    v->show();
    v->raise();

    const int m = mMenuViewPtr->width();
    const int c = mMenuViewPtr->height();
    int x = rect.x() + rect.width() / 2 - m / 2;
    if (x + m + 5 > inView->width())
        x = inView->width() - m - 5;
    // Kept inside the parent on the left as well.
    if (x < 5)
        x = 5;
    int y = rect.y() + rect.height() - 10;
    // And at the bottom: the frame ends inside the parent when it fits at all.
    const int bottom = y + 25 + c - 6 + 25;
    if (bottom > inView->height())
        y = inView->height() - (25 + c - 6 + 25);
    if (y < 0)
        y = 0;

    mHeaderView->setGeometry(x, y, m, 25);
    mMidView->setGeometry(x, y + 25, m, c);
    mMenuViewPtr->setParent(v);
    mMenuViewPtr->setGeometry(x, y + 25, m, c);
    mFooterView->setGeometry(x, y + 25 + c - 6, m, 25);
    mHeaderView->show();
    mMidView->show();
    mMenuViewPtr->show();
    mFooterView->show();
    mHeaderView->raise();
    mMidView->raise();
    mMenuViewPtr->raise();
    mFooterView->raise();
    if (!wasShown)
        holdKeys();
}

void ZorvPopoverController::dismissZorvPopoverAnimated(bool)
{
    if (!isViewLoaded())
        return;
    mKeys.giveBack();
    view()->hide();
    view()->setParent(nullptr);
}

void ZorvPopoverController::backgroundTap()
{
    dismissZorvPopoverAnimated(false);
    qCDebug(lcPopover) << "backgroundTap" << mTap;
    if (auto *d = dynamic_cast<ZorvPopoverControllerDelegate *>(mDelegatePtr.data()))
        d->ZorvPopoverControllerDidDismissPopover(this);
}

void ZorvPopoverController::holdKeys()
{
    mKeys.take(view());
}
