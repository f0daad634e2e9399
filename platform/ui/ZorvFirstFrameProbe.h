#pragma once

#include <QObject>

// For the start-up benchmark: with ZORV_EXIT_AT_FIRST_FRAME set, the first painted frame of any
// window prints one line "first frame peak-kB=<peak resident memory in kB>" on standard output and
// quits the application. Does nothing without the variable.
class ZorvFirstFrameProbe : public QObject
{
    Q_OBJECT
public:
    // Installs the probe on the application when the variable is set.
    static void installIfAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ZorvFirstFrameProbe(QObject *parent);
    bool mSeen = false;
};
