#pragma once

#include <QTimer>
#include <QWidget>

// A spinning activity indicator: white, large white or grey. Hidden while stopped.
class ZorvActivityIndicatorView : public QWidget
{
    Q_OBJECT
public:
    enum Style { WhiteLarge, White, Gray };

    explicit ZorvActivityIndicatorView(Style style = White, QWidget *parent = nullptr);

    Style style() const { return mStyle; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return mTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style mStyle;
    QTimer mTimer;
    int mPhase = 0;
};
