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

    // A clear cover over the whole of `view`, taking every touch, with a grey 36 x 36 indicator
    // spinning at its centre; raised and shown. The caller removes it by deleting it.
    static QWidget *addBusyCover(QWidget *view, const QString &objectName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style mStyle;
    QTimer mTimer;
    int mPhase = 0;
};
