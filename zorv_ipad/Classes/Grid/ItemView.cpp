/*
 * Gives grid tiles their tap handling, background and selection mark. A recognizer set up through
 * addPartTap records the finger count when a touch begins, and handleTap then uses that count to
 * pass only single touches to the delegate. The mark is made on first use and afterwards only
 * shown or hidden, while mSelected follows each change.
 */
#include "ItemView.h"

#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvTapGestureRecognizer.h"

ItemView::ItemView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    addTap();
}

ItemView::ItemView(const QRect &frame, touchesDelegate *delegate, QWidget *parent)
    : ItemView(frame, parent)
{
    mDelegate.set(delegate);
}

ItemView::~ItemView()
{
    mDelegate.set(nullptr);
}

ZorvTapGestureRecognizer *ItemView::addPartTap(QWidget *target, std::function<void()> action)
{
    auto *tap = new ZorvTapGestureRecognizer(target, [action = std::move(action)](ZorvTapGestureRecognizer *) {
        action();
    });
    tap->setBeganHandler([this](int touches) {
        mTouch = quint32(touches);
        qCDebug(lcTiles, "ItemView touchesBegan touch=%d", touches);
    });
    return tap;
}

void ItemView::addTap()
{
    // The recognizer is held by QPointer, so after removeTap this check lets a new one be made.
    if (!mTapRecognizer)
        mTapRecognizer = addPartTap(this, [this] { handleTap(); });
}

void ItemView::removeTap()
{
    delete mTapRecognizer.data();
}

void ItemView::handleTap()
{
    if (mTouch > 1)
        return;
    if (touchesDelegate *d = mDelegate.get())
        d->toucheView(this);
}

void ItemView::addDefaultBkg()
{
    auto *bkg = new ZorvImageView(ZorvImage::named(QStringLiteral("itemViewBkg")).stretchable(3, 3), this);
    bkg->setObjectName(QStringLiteral("itemViewBkg"));
    bkg->setGeometry(rect());
    bkg->lower();
}

// An override must call this one: mTagButton is private, and showDeleteTagWithState uses it
// straight after addTag returns.
void ItemView::addTag()
{
    delete mTagButton.data();
    mTagButton = new ZorvButton(this);
    mTagButton->setObjectName(QStringLiteral("deleteTag"));
    mTagButton->setBackgroundImage(ZorvImage::named(QStringLiteral("delete_tag_default")), ZorvButton::Normal);
    mTagButton->setBackgroundImage(ZorvImage::named(QStringLiteral("delete_tag_default")), ZorvButton::Highlighted);
    mTagButton->setBackgroundImage(ZorvImage::named(QStringLiteral("delete_tag_selected")), ZorvButton::Selected);
    mTagButton->setCheckable(true);
    // A tap on the mark is a tap on the tile.
    mTagButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A square at the top right: on a tile 239 wide it starts at x = 183.
    mTagButton->setGeometry(width() - 56, 0, 56, 56);
    mTagButton->show();
}

void ItemView::showDeleteTagWithState(bool selected)
{
    mSelected = selected;
    if (!mTagButton)
        addTag();
    mTagButton->setChecked(selected);
    mTagButton->show();
    mTagButton->raise();
}

void ItemView::hideDeleteTage()
{
    mSelected = false;
    if (mTagButton) {
        mTagButton->setChecked(false);
        mTagButton->hide();
    }
    update();
}

bool ItemView::isTagShown() const
{
    // isHidden tells the mark's own flag, so it also counts on a page that isn't on screen.
    return mTagButton && !mTagButton->isHidden();
}

void ItemView::viewDidAppear()
{
    mShowing = true;
}

void ItemView::viewDidDisappear()
{
    mShowing = false;
}
