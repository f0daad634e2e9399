#pragma once

#include <QPointF>
#include <QWidget>

class ZorvImageView;

// The placeholder of withheld files: a white tile with a grey panel, the withheld-file icon and the
// caller's text label.
class IlegalFileView : public QWidget
{
    Q_OBJECT
public:
    IlegalFileView(const QRect &frame, quint32 edge, const QPointF &iconCenter, QWidget *tipsLabel,
                   QWidget *parent = nullptr);

    QWidget *grayBkg() const { return mGrayBkg; }
    ZorvImageView *iconView() const { return mIconView; }

private:
    QWidget *mGrayBkg = nullptr;
    ZorvImageView *mIconView = nullptr;
};
