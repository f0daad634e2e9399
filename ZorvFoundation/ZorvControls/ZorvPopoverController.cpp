#include "ZorvPopoverController.h"

#include "ZorvButton.h"
#include "ZorvDismissal.h"
#include "ZorvImageView.h"
#include "ZorvFoundationLog.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPainter>

namespace {
// Where a frame image's arrow lies: the columns that rise above the body's top edge, and the
// corners, whose columns start below it. Read from the image's pixels at its own size; columns are
// in pixels, `ratio` of them to a point.
struct ArrowArt {
    QImage image;
    qreal ratio = 1;
    int cornerLeft = 0;  // columns [0, cornerLeft) are the left corner
    int cornerRight = 0; // columns [cornerRight, width) are the right corner
    int arrowLeft = 0;   // columns [arrowLeft, arrowRight) hold the arrow
    int arrowRight = 0;
    int tip = 0;         // the arrow's tip column
    int tipRow = 0;      // its highest row
    int bodyRow = 0;     // the body's top edge
    bool valid = false;
};

ArrowArt readArrowArt(const ZorvImage &image)
{
    ArrowArt art;
    art.image = image.pixmap(image.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    art.ratio = art.image.devicePixelRatio();
    const int w = art.image.width();
    const int h = art.image.height();
    QList<int> top(w, h);
    QHash<int, int> count;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            if (qAlpha(art.image.pixel(x, y)) > 127) {
                top[x] = y;
                break;
            }
        }
        if (top[x] < h)
            ++count[top[x]];
    }
    int body = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it) {
        if (body < 0 || it.value() > count.value(body))
            body = it.key();
    }
    if (body < 0)
        return art;
    int first = -1, last = -1, arrowFirst = -1, arrowLast = -1;
    for (int x = 0; x < w; ++x) {
        if (top[x] <= body) {
            if (first < 0)
                first = x;
            last = x;
        }
        if (top[x] < body) {
            if (arrowFirst < 0)
                arrowFirst = x;
            arrowLast = x;
            if (top[x] < top[art.tip] || top[art.tip] >= body)
                art.tip = x;
        }
    }
    if (arrowFirst < 0)
        return art;
    // The tip's middle when the top row holds several columns.
    int tipLast = art.tip;
    while (tipLast + 1 < w && top[tipLast + 1] == top[art.tip])
        ++tipLast;
    art.tipRow = top[art.tip];
    art.bodyRow = body;
    art.tip = (art.tip + tipLast) / 2;
    art.cornerLeft = first;
    art.cornerRight = last + 1;
    art.arrowLeft = arrowFirst;
    art.arrowRight = arrowLast + 1;
    art.valid = art.cornerLeft < art.arrowLeft && art.arrowRight < art.cornerRight;
    return art;
}

// The top piece of the frame: its image with the arrow's tip moved onto the middle of the anchor's bottom
// edge. The corners and the arrow keep their width; the straight edge on either side of the arrow
// stretches; the whole art moves down so that the tip meets the edge instead of lying over the anchor.
class ArrowPiece : public ZorvImageView
{
public:
    ArrowPiece(const ZorvImage &image, QWidget *parent) : ZorvImageView(image, parent)
    {
        if (!image.isNull())
            mArt = readArrowArt(image);
    }
    // The arrow's tip in the piece's coordinates.
    void setArrowAt(int x, int y)
    {
        mArrowAt = x;
        mTipAt = y;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const qreal r = mArt.ratio;
        const qreal w = width();
        const qreal leftCorner = mArt.cornerLeft / r;
        const qreal arrow = (mArt.arrowRight - mArt.arrowLeft) / r;
        const qreal rightCorner = (mArt.image.width() - mArt.cornerRight) / r;
        if (!mArt.valid || w < leftCorner + arrow + rightCorner) {
            ZorvImageView::paintEvent(event);
            return;
        }
        const qreal arrowLeft = qBound(leftCorner, mArrowAt - (mArt.tip - mArt.arrowLeft) / r, w - rightCorner - arrow);
        const qreal h = height();
        // Down by as much as the tip lies above the anchor's edge, the body's top edge kept inside.
        const qreal down = qBound(0.0, mTipAt - mArt.tipRow / r, h - 2 - mArt.bodyRow / r);
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setClipRect(rect());
        // Image columns [from, to) into the piece's points [x, x + width).
        auto slice = [&](qreal x, qreal width, int from, int to) {
            if (width > 0 && to > from)
                p.drawImage(QRectF(x, down, width, h), mArt.image, QRectF(from, 0, to - from, mArt.image.height()));
        };
        slice(0, leftCorner, 0, mArt.cornerLeft);
        slice(leftCorner, arrowLeft - leftCorner, mArt.cornerLeft, mArt.arrowLeft);
        slice(arrowLeft, arrow, mArt.arrowLeft, mArt.arrowRight);
        slice(arrowLeft + arrow, w - rightCorner - arrowLeft - arrow, mArt.arrowRight, mArt.cornerRight);
        slice(w - rightCorner, rightCorner, mArt.cornerRight, mArt.image.width());
    }

private:
    ArrowArt mArt;
    int mArrowAt = 0;
    int mTipAt = 0;
};
} // namespace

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
    auto makePiece = [this](const ZorvImage &image, const char *name) -> ZorvImageView * {
        auto *piece = qstrcmp(name, "popoverTop") == 0 ? new ArrowPiece(image, view()) : new ZorvImageView(image, view());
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
    // The arrow on the middle of the anchor's bottom edge, wherever the frame had to move to stay inside.
    static_cast<ArrowPiece *>(mHeaderView)->setArrowAt(rect.x() + rect.width() / 2 - x, rect.y() + rect.height() - y);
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
    // It leaves at once; its picture fades out, and the second tap of a double tap reaches nothing.
    ZorvDismissal::fadeOut(view());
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
    mKeys.take(view(), nullptr, [this] { backgroundTap(); });
}
