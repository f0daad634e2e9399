#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include <QPushButton>

// One entry of a toolbar: a bordered text button, or a flexible space that takes the room left over.
class ZorvToolbarItem
{
public:
    bool isFlexibleSpace() const { return mFlexible; }
    QString title() const;
    void setTitle(const QString &title);
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // The item's button; null for a flexible space.
    QPushButton *button() const { return mButton; }

private:
    friend class ZorvToolbar;
    bool mFlexible = false;
    QPointer<QPushButton> mButton;
};

// A black bar (40 high by default) of text items laid out from the left, 12 points apart; a flexible
// space pushes the items after it to the right edge. An item without an action does nothing when
// pressed (the caller may watch its area itself).
class ZorvToolbar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kItemHeight = 30;
    static constexpr int kSpacing = 12;

    explicit ZorvToolbar(QWidget *parent = nullptr);
    ~ZorvToolbar() override;

    ZorvToolbarItem *addItem(const QString &title, std::function<void()> action = {});
    ZorvToolbarItem *addFlexibleSpace();
    QList<ZorvToolbarItem *> items() const;
    // The bar's title: plain text centred in `frame`, elided in the middle, white 18-point; the mouse
    // goes through it to the bar.
    void setTitle(const QString &title, const QRect &frame);
    QLabel *titleLabel() const { return mTitleLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ZorvToolbarItem;
    void layoutItems();

    QList<ZorvToolbarItem *> mItems;
    QPointer<QLabel> mTitleLabel;
};
