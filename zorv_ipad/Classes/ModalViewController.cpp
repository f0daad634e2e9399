#include "ModalViewController.h"

#include "ZorvActivityIndicatorView.h"
#include "ZorvImageView.h"

#include <QEvent>
#include <QMouseEvent>

ModalViewController::ModalViewController(const QRect &contentViewFrame, QObject *parent)
    : ZorvViewController(parent)
{
    mContentView = new QWidget;
    mContentView->setObjectName(QStringLiteral("modalContentView"));
    mContentView->setGeometry(contentViewFrame);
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
    mContentView->setParent(v);
    mContentView->show();
    v->setAutoFillBackground(true);
    QPalette pal = v->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0, qRound(0.7 * 255)));
    v->setPalette(pal);
    mContentView->setAutoFillBackground(false);
    // A tap on the panel is the panel's, not the backdrop's as well.
    mContentView->setAttribute(Qt::WA_NoMousePropagation);
    // Taps pass on to the controls; the backdrop and the panel report them too.
    v->installEventFilter(this);
    mContentView->installEventFilter(this);
}

bool ModalViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && (watched == mContentView || (isViewLoaded() && watched == view())))
        backgroundTap();
    return ZorvViewController::eventFilter(watched, event);
}

void ModalViewController::addContentViewBackgroundWithImage(const ZorvImage &image)
{
    const ZorvImage shown = image.isNull() ? ZorvImage::named(QStringLiteral("modal_bg")) : image;
    auto *bg = new ZorvImageView(shown, mContentView);
    bg->setObjectName(QStringLiteral("modalBackground"));
    bg->setGeometry(mContentView->rect());
    bg->lower();
    bg->show();
}

void ModalViewController::backgroundTap()
{
    ++mBackgroundTaps;
}

void ModalViewController::showActivity()
{
    if (mIndicator)
        return;
    QWidget *v = view();
    auto *cover = new QWidget(v);
    cover->setObjectName(QStringLiteral("modalBusyCover"));
    cover->setGeometry(v->rect());
    auto *spinner = new ZorvActivityIndicatorView(ZorvActivityIndicatorView::Gray, cover);
    spinner->setGeometry((cover->width() - 36) / 2, (cover->height() - 36) / 2, 36, 36);
    spinner->startAnimating();
    cover->show();
    cover->raise();
    mIndicator = cover;
}

void ModalViewController::hideActivity()
{
    if (!mIndicator)
        return;
    delete mIndicator.data();
    mIndicator = nullptr;
}
