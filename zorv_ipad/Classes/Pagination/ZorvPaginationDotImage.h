#pragma once

#include <QColor>
#include <QWidget>

// A page dot drawn in code, standing in for the bundle images "page_dot" and "page_pagenum_dot"
// (its object name is the image's name); the dot is centred, as an image in content mode centre.
class ZorvPaginationDotImage : public QWidget
{
    Q_OBJECT
public:
    ZorvPaginationDotImage(const QString &imageName, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mColor;
};
