#include "ModalViewController.h"

#include "ZorvActivityIndicatorView.h"
#include "ZorvImageView.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

ModalViewController::ModalViewController(QObject *parent)
    : ZorvViewController(parent)
{
}

ModalViewController::ModalViewController(const QRect &contentViewFrame, QObject *parent)
    : ZorvViewController(parent)
{
    mContentView = new ZorvScrollView;
    mContentView->setObjectName(QStringLiteral("modalContentView"));
    mContentView->setGeometry(contentViewFrame);
    mContentView->setContentSize(contentViewFrame.size());
}

ModalViewController::~ModalViewController()
{
    if (mContentView && !mContentView->parentWidget())
        delete mContentView.data();
}

void ModalViewController::loadView()
{
    auto *v = new QWidget;
    v->setObjectName(QStringLiteral("modalView"));
    setView(v);
}

void ModalViewController::viewDidLoad()
{
    QWidget *v = view();
    v->setGeometry(0, 0, 1024, 768);
    if (mContentView) {
        mContentView->setParent(v);
        mContentView->show();
        mContentView->setAutoFillBackground(false);
    }
    v->setAutoFillBackground(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, qRound(0.7 * 255)));
    v->setPalette(pal);
    // Every tap inside the dialog reaches backgroundTap(), and still goes on to the control under it;
    // a drag or a flick does not.
    qApp->installEventFilter(this);
}

bool ModalViewController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)
        && isViewLoaded()) {
        auto *w = qobject_cast<QWidget *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        QWidget *v = view();
        if (w && (w == v || v->isAncestorOf(w)))
            followTouch(mouse);
    }
    return ZorvViewController::eventFilter(watched, event);
}

// Sees each mouse event once for every widget it reaches on its way up the parents, and a press a
// scroll view held back once more when it is handed on: each step may repeat. A press comes again
// before any move, or with the move that made the scroll view hand it on, which is seen again too.
// The first release leaves the tracker at rest, so a release counts once.
void ModalViewController::followTouch(const QMouseEvent *mouse)
{
    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        mTap.press(mouse);
        break;
    case QEvent::MouseMove:
        mTap.move(mouse);
        break;
    case QEvent::MouseButtonRelease:
        if (mTap.release(mouse))
            backgroundTap();
        break;
    default:
        break;
    }
}

void ModalViewController::addContentViewBackgroundWithImage(const ZorvImage &image)
{
    if (!mContentView)
        return;
    const bool panel = image.isNull() || ZorvImage::resourcePath(image.name()) == ZorvImage::resourcePath(QStringLiteral("modal_bg"));
    const ZorvImage shown = panel ? panelBackground() : image;
    // Behind everything else, over the panel's visible area.
    auto *bg = new ZorvImageView(shown, mContentView->contentView());
    bg->setObjectName(QStringLiteral("modalBackground"));
    bg->setGeometry(QRect(mContentView->contentOffset(), mContentView->size()));
    bg->lower();
    bg->show();
}

ZorvImage ModalViewController::panelBackground()
{
    return ZorvImage::named(QStringLiteral("modal_bg")).stretchable(kPanelLeftCap, kPanelTopCap);
}

void ModalViewController::backgroundTap()
{
    ++mBackgroundTaps;
}

void ModalViewController::showActivity()
{
    if (!mIndicator)
        mIndicator = ZorvActivityIndicatorView::addBusyCover(view(), QStringLiteral("modalBusyCover"));
}

void ModalViewController::hideActivity()
{
    delete mIndicator.data();
}
