/*
 * Draws twelve spokes whose brightness turns with a phase that a timer moves on; the same calls
 * that start and stop the timer show and hide the widget.
 */
#include "ZorvActivityIndicatorView.h"

#include <QPainter>
#include <QtMath>

ZorvActivityIndicatorView::ZorvActivityIndicatorView(Style style, QWidget *parent)
    : QWidget(parent), mStyle(style)
{
    const int side = style == WhiteLarge ? 37 : 20;
    resize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    mTimer.setInterval(80);
    connect(&mTimer, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make a full turn in 960 ms.
        mPhase = (mPhase + 1) % 12;
        update();
    });
    hide();
}

void ZorvActivityIndicatorView::startAnimating()
{
    mTimer.start();
    show();
}

void ZorvActivityIndicatorView::stopAnimating()
{
    mTimer.stop();
    hide();
}

void ZorvActivityIndicatorView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const QColor base = mStyle == Gray ? QColor(128, 128, 128) : QColor(Qt::white);
    p.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    QPen pen;
    pen.setWidthF(qMax(2.0, side / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < 12; ++i) {
        QColor c = base;
        // Adding 12 keeps the remainder from going negative. At phase 3, spoke 2 gives 11 and is
        // opaque, while spoke 3 gives 0 and has the faintest alpha, 0.15.
        c.setAlphaF(0.15 + 0.85 * ((i - mPhase + 12) % 12) / 11.0);
        pen.setColor(c);
        p.setPen(pen);
        const qreal angle = i * M_PI / 6.0;
        // The outer end stops a pen's width short, leaving room for the round cap: at side 20 the
        // spoke runs from 4.5 to 8 and its cap reaches 9.
        p.drawLine(QPointF(qCos(angle) * inner, qSin(angle) * inner),
                   QPointF(qCos(angle) * (outer - pen.widthF()), qSin(angle) * (outer - pen.widthF())));
    }
}

QWidget *ZorvActivityIndicatorView::addBusyCover(QWidget *view, const QString &objectName)
{
    auto *cover = new QWidget(view);
    cover->setObjectName(objectName);
    cover->setGeometry(view->rect());
    // A child of the cover, so deleting the cover ends the spinner and its timer too.
    auto *spinner = new ZorvActivityIndicatorView(Gray, cover);
    spinner->setGeometry((cover->width() - 36) / 2, (cover->height() - 36) / 2, 36, 36);
    spinner->startAnimating();
    cover->show();
    cover->raise();
    return cover;
}
