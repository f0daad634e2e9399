#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

// Plain text wrapped at any character (not only between words), cut at the view's height.
class WrapAnywhereLabel : public QWidget
{
    Q_OBJECT
public:
    explicit WrapAnywhereLabel(QWidget *parent = nullptr);

    QString text() const { return mText; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    // The height the text takes at the width, wrapped anywhere, at most `maxHeight`.
    static double heightOf(const QString &text, const QFont &font, double width, double maxHeight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString mText;
    QColor mColor;
};
