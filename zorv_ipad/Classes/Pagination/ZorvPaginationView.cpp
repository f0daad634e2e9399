/*
 * Assembles the page bar from a row of dots, a bubble over the current dot, an invisible slider
 * and a "page/total" label, and keeps them in step. Slider movement comes back through the
 * delegate callback into setCurrentPage(), which updates the bubble, items and label. The slider's
 * maximum serves as the page total for the layout. After a change of size or total the order is
 * dots, slider, bubble, since each step reads what the one before has set. The widget may be
 * larger than mFrame; mOrigin is the frame's corner inside it.
 */
#include "ZorvPaginationView.h"

#include "ZorvFormat.h"
#include "ZorvPaginationDotView.h"
#include "ZorvPaginationPageNumView.h"
#include "ZorvPaginationParticularItem.h"
#include "ZorvPaginationSlider.h"
#include "ZorvAppLog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLoggingCategory>
#include <cmath>

namespace {
// Must equal ZorvPaginationDotView::kDotPitch, or the bubble would miss the dots.
constexpr int kPitch = 22;

// Used both to draw the label and to measure it in placeLabel(), so the two always agree.
QFont labelFont()
{
    QFont f;
    f.setPixelSize(12);
    return f;
}
} // namespace

ZorvPaginationView::ZorvPaginationView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , mFrame(frame)
{
    setGeometry(frame);
    init({});
}

ZorvPaginationView::ZorvPaginationView(const QRect &frame, const QList<ZorvPaginationParticularItem *> &items,
                                       QWidget *parent)
    : QWidget(parent)
    , mFrame(frame)
{
    setGeometry(frame);
    init(items);
}

ZorvPaginationView::~ZorvPaginationView()
{
    qCDebug(lcPagination, "zorv pagination view dealloc");
}

void ZorvPaginationView::init(const QList<ZorvPaginationParticularItem *> &items)
{
    setAttribute(Qt::WA_TranslucentBackground);
    mCurrentPage = 1;
    mNormalPageNum = 1;
    mParticularPageNum = quint32(items.size());
    for (ZorvPaginationParticularItem *item : items)
        mParticularItems.append(item);
    // The parts depend on each other: the label is placed against the dot view, and
    // setCurrentPage() at the end needs the slider, bubble and label.
    initParticularItemsDelegate();
    initDotView(items);
    initSlider();
    initPageNumView();
    // Bottom to top: dots, bubble, slider, label.
    mDotView->lower();
    // With the slider above the dot row, a press on a dot reaches the slider.
    mPageNumView->stackUnder(mPageSlider);
    mPageNumLabel->raise();
    setCurrentPage(1);
}

// Five pages give 5 * 22 - 16 = 94, which the dot view still divides into five positions (94 / 22
// + 1, cut to 5). No pages would give -16, held at 0.
int ZorvPaginationView::creationWidth() const
{
    return std::max(0, int(getTotalPageNo()) * kPitch - 16);
}

void ZorvPaginationView::setFrame(const QRect &frame)
{
    const bool resized = frame.size() != mFrame.size();
    mFrame = frame;
    if (resized) {
        adjustDotView();
        adjustSliderPos();
        adjustPageNumView();
    } else {
        // With the same size the parts keep their places within the frame, so only the widget
        // itself has to follow.
        updateReach();
    }
}

void ZorvPaginationView::centreHorizontally(QWidget *w)
{
    w->move(mOrigin.x() + int(std::lround((mFrame.width() - w->width()) / 2.0)),
            mOrigin.y() + int(std::lround((mFrame.height() - w->height()) / 2.0)));
}

void ZorvPaginationView::initParticularItemsDelegate()
{
    for (const auto &item : mParticularItems)
        if (item)
            item->setDelegate(this);
}

void ZorvPaginationView::initDotView(const QList<ZorvPaginationParticularItem *> &items)
{
    const double w = creationWidth();
    mDotView = new ZorvPaginationDotView(QRect(0, 0, int(w), mFrame.height()), items, this);
    // The constructor takes whole numbers only; setting the frame again centres the row at a
    // possibly fractional x. The width is unchanged, so the dots are kept.
    mDotView->setFrame(QRectF(mOrigin.x() + (mFrame.width() - w) / 2.0, mOrigin.y(), w, mFrame.height()));
}

void ZorvPaginationView::initSlider()
{
    mPageSlider = new ZorvPaginationSlider(QRect(0, 0, creationWidth(), mFrame.height()), 1.0f, float(getTotalPageNo()),
                                           1.0f, false, this);
    centreHorizontally(mPageSlider);
    mPageSlider->setDelegate(this);
}

void ZorvPaginationView::initPageNumView()
{
    mPageNumView = new ZorvPaginationPageNumView(1, this);
    centreHorizontally(mPageNumView);
    mPageNumLabel = new QLabel(this);
    mPageNumLabel->setObjectName(QStringLiteral("pageNumLabel"));
    mPageNumLabel->setTextFormat(Qt::PlainText);
    mPageNumLabel->setFont(labelFont());
    mPageNumLabel->setStyleSheet(QStringLiteral("color: rgb(149, 149, 149); background: transparent;"));
    mPageNumLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    mPageNumLabel->setText(zformat(QStringLiteral("1/%d"), {int(getTotalPageNo())}));
    placeLabel();
}

// Puts the label to the left of the row. With a long row its x can fall outside the frame, which
// updateReach() then makes room for.
void ZorvPaginationView::placeLabel()
{
    const QFontMetrics fm(labelFont());
    const QSize text = fm.size(Qt::TextSingleLine, mPageNumLabel->text());
    const QRectF dots = mDotView->frame();
    mPageNumLabel->setGeometry(int(std::lround(dots.x() - text.width() - kLabelGap)),
                               int(std::lround(dots.center().y() - text.height() / 2.0)), text.width(),
                               text.height());
    updateReach();
}

// Fits the widget around the frame and its visible parts without moving them on screen. With the
// frame at x = 100 and the label at x = -12, the origin becomes 12, the children shift right by 12
// and the widget moves to x = 88. The frame is part of the region, so the widget never gets
// smaller than it.
void ZorvPaginationView::updateReach()
{
    // What is shown, in the widget's coordinates: the frame, the label, the dots and items, the bubble.
    QRegion shown(QRect(mOrigin, mFrame.size()));
    // Tests isHidden() rather than isVisible(), so that parts count even while the bar itself is
    // not on screen yet.
    auto add = [&shown](const QWidget *w, QPoint offset) {
        if (w && !w->isHidden())
            shown += w->geometry().translated(offset);
    };
    add(mPageNumLabel, {});
    add(mPageNumView, {});
    if (mDotView)
        for (QObject *c : mDotView->children())
            if (c->isWidgetType())
                add(static_cast<QWidget *>(c), mDotView->pos());
    const QPoint origin = mOrigin - shown.boundingRect().topLeft();
    const QPoint delta = origin - mOrigin;
    if (!delta.isNull()) {
        for (QObject *c : children()) {
            // The dot view is shifted through setFrame(), because a plain move() would leave its
            // stored frame() behind, and the label and bubble are placed from that.
            if (c == mDotView)
                mDotView->setFrame(mDotView->frame().translated(delta));
            else if (c->isWidgetType())
                static_cast<QWidget *>(c)->move(static_cast<QWidget *>(c)->pos() + delta);
        }
        shown.translate(delta);
        mOrigin = origin;
    }
    setGeometry(QRect(mFrame.topLeft() - mOrigin, shown.boundingRect().size()));
    // The mask leaves the empty areas of the enlarged widget out, so they neither cover nor take
    // presses from what lies behind.
    setMask(shown);
}

void ZorvPaginationView::setPageNumView(quint32 page)
{
    if (!mPageNumView)
        mPageNumView = new ZorvPaginationPageNumView(page, this);
    mPageNumView->setPageNo(page);
}

// The bar follows the finger throughout, but its delegate hears of the page only when the finger
// is lifted. The slider was created with whole values, so the cast loses nothing.
void ZorvPaginationView::onZorvPaginationSliderValueChanged(float value, int valueChangeType)
{
    const int page = int(value);
    setCurrentPage(page);
    if (valueChangeType == 1)
        if (ZorvPaginationViewDelegate *d = delegate())
            d->zorvPaginationViewOnPageChanged(page);
}

void ZorvPaginationView::onZorvPaginationParticularItemSelected(ZorvPaginationParticularItem *item)
{
    const qsizetype index = mParticularItems.indexOf(item);
    if (index < 0)
        return;
    // Items come after the normal pages: with 4 normal pages, item 0 is page 5. The item is
    // already selected by then, so setSelected() returns at once and does not loop.
    setCurrentPage(int(mNormalPageNum + quint32(index) + 1));
}

// The row ends on the centre of its last position: 5 pages need 4 * 22 = 88. It is capped at the
// frame, so 20 pages in a frame 300 wide get 300 instead of 418, which holds 14 positions.
void ZorvPaginationView::adjustDotView()
{
    const double total = mPageSlider->maxValue();
    int c = int(std::max(0.0, (total - 1) * kPitch));
    if (c > mFrame.width())
        c = mFrame.width();
    // changeWidth() rebuilds the dots but keeps the old x; the frame set next centres the row.
    mDotView->changeWidth(c);
    mDotView->setFrame(QRectF(mOrigin.x() + (mFrame.width() - c) / 2.0, mOrigin.y(), c, mFrame.height()));
}

void ZorvPaginationView::adjustSliderPos()
{
    // Reaches 10 beyond the row on either side, so that the outer dots can be hit on their outer
    // half too, unless the frame is narrower.
    int a = int(mDotView->frame().width() + 20);
    if (mFrame.width() < a)
        a = mFrame.width();
    mPageSlider->setGeometry(0, 0, a, mFrame.height());
    centreHorizontally(mPageSlider);
}

void ZorvPaginationView::adjustPageNumView()
{
    const double total = mPageSlider->maxValue();
    int c = int(std::max(0.0, (total - 1) * kPitch));
    if (c > mFrame.width())
        c = mFrame.width();
    const double v = mPageSlider->curValue();
    // Spreads the pages evenly over the row; a total of 1 would divide by zero and takes the first
    // dot instead.
    long e = total > 1 ? long(std::trunc(c * (v - 1) / (total - 1))) : 0;
    // Page 0 gives a negative offset, held at the first dot.
    e = std::max(0L, e);
    // When the row is capped there are more pages than dots, so the offset is snapped to a dot.
    // With 20 pages over 300, page 10 gives 142, remainder 10, and goes back to 132; page 12 gives
    // 173, remainder 19, and goes on to 176.
    if (e % kPitch != 0) {
        const long r = e % kPitch;
        e = r < 12 ? e - r : e - r + kPitch;
        // Snapping up can pass the last dot: page 20 gives 300, then 308, and is held at 13 * 22 =
        // 286. The cast to long comes before the subtraction, as 0 dots would wrap round in
        // unsigned arithmetic.
        const long last = std::max(0L, (long(mDotView->normalDotNum()) - 1) * kPitch);
        if (e > last)
            e = last;
    }
    const QPointF centre(mDotView->frame().x() + e, mOrigin.y() + mFrame.height() / 2.0);
    mPageNumView->move(int(std::lround(centre.x() - mPageNumView->width() / 2.0)),
                       int(std::lround(centre.y() - mPageNumView->height() / 2.0)));
    mPageNumLabel->setText(zformat(QStringLiteral("%d/%d"), {int(mCurrentPage), int(total)}));
    placeLabel();
}

// The total includes the particular pages: 5 with one item leaves 4 normal pages. The slider's
// maximum is set first because the three layout steps take the total from it.
void ZorvPaginationView::setMaxPage(int total)
{
    total = std::max(0, total);
    mPageSlider->setMaxValue(float(total));
    mNormalPageNum = quint32(std::max(0, total - int(mParticularPageNum)));
    adjustDotView();
    adjustSliderPos();
    adjustPageNumView();
}

// Changes only what is shown and does not tell the view's delegate, so an owner may call it in
// answer to a page change.
void ZorvPaginationView::setCurrentPage(int page)
{
    mCurrentPage = quint32(std::max(0, page));
    mPageSlider->setCurValue(float(page));
    // Pages past the normal ones belong to items: with 4 normal pages, page 5 hides the bubble and
    // selects item 0.
    if (page > int(mNormalPageNum)) {
        mPageNumView->hide();
        const int index = page - int(mNormalPageNum) - 1;
        if (index < mParticularItems.size() && mParticularItems[index])
            mParticularItems[index]->setSelected(true);
    } else {
        mPageNumView->show();
        for (const auto &item : mParticularItems)
            if (item)
                item->setSelected(false);
        setPageNumView(quint32(std::max(0, page)));
    }
    // Runs after the bubble is shown or hidden, because updateReach() at its end leaves a hidden
    // bubble out. It is needed for item pages as well, to renew the label.
    adjustPageNumView();
}
