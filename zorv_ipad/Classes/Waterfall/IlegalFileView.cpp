/*
 * Builds the whole placeholder in its constructor, with fixed geometry: grey panel, icon and
 * optional label are placed once and do not follow a later resize.
 */
#include "IlegalFileView.h"

#include "ZorvImageView.h"
#include "ZorvView.h"

namespace {
void fill(QWidget *w, const QColor &c)
{
    // Without auto-fill, a plain child widget would not paint its palette's Window colour.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
}
} // namespace

IlegalFileView::IlegalFileView(const QRect &frame, quint32 edge, const QPointF &iconCenter, QWidget *tipsLabel,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("IlegalFileView"));
    setGeometry(frame);
    fill(this, Qt::white);
    const int e = int(edge);
    mGrayBkg = new QWidget(this);
    mGrayBkg->setGeometry(e, e, frame.width() - 2 * e, frame.height() - 2 * e);
    fill(mGrayBkg, QColor(246, 246, 246));
    mIconView = new ZorvImageView(ZorvImage::named(QStringLiteral("ilegalfile_icon")), this);
    mIconView->setGeometry(ZorvView::centeredRect(QSize(100, 100), iconCenter));
    if (tipsLabel) {
        // Reparenting gives this widget ownership of the label and also hides it, hence the show()
        // that follows.
        tipsLabel->setParent(this);
        tipsLabel->show();
    }
}
