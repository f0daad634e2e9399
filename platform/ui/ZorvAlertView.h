#pragma once

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "ZorvFocusKeeper.h"

class QLabel;
class ZorvAlertView;
class ZorvButton;

class ZorvAlertViewDelegate
{
public:
    virtual ~ZorvAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex) {}
    // The alert is laid out and about to show: its panel, labels and text field may be adjusted.
    virtual void willPresentAlertView(ZorvAlertView *alert) {}
};

// A modal alert laid over the window: title, message (plain text, wrapped inside the panel, a long
// unbroken word anywhere) and buttons on an opaque panel. show() returns at once (no nested event
// loop); a button closes the alert and tells the delegate its index (cancel button 0, then the other
// buttons in order). While it is up the alert takes the keys: they reach its own text field, or
// nothing, never a widget behind it; Return and Enter press the default button (the only or the last),
// Escape the cancel button. Once it closes, the widget that had the focus before has it again. Closed
// by a tap or a key it fades out, and touches go nowhere meanwhile (ZorvDismissal). The delegate, a QObject implementing ZorvAlertViewDelegate, is not owned.
class ZorvAlertView : public QWidget
{
    Q_OBJECT
public:
    ZorvAlertView(const QString &title, const QString &message, QObject *delegate,
                  const QString &cancelButtonTitle, const QStringList &otherButtonTitles = {});
    ~ZorvAlertView() override;

    QString title() const { return mTitle; }
    QString message() const { return mMessage; }
    QStringList buttonTitles() const { return mButtonTitles; }
    QList<ZorvButton *> buttons() const { return mButtons; }

    void setDelegate(QObject *delegate) { mDelegate = delegate; }

    // A panel of this size in place of one sized to its texts; the buttons stand at its bottom.
    void setPanelSize(const QSize &size) { mPanelSize = size; }
    // A text field shown on the panel (not owned: when the alert closes it goes back, hidden, to the
    // parent it had). The delegate places it in willPresentAlertView.
    void setTextField(QLineEdit *field);
    QLineEdit *textField() const { return mTextField; }

    // Lays the alert over the window of the shared application (or the given parent) and shows it.
    void show(QWidget *parent = nullptr);
    // Closes the alert as its button `index` does; animated, it fades out as after a tap on it.
    void dismissWithClickedButtonIndex(int index, bool animated = false);
    bool isVisibleAlert() const { return mShown && !mDismissed; }

    // The panel holding the texts and buttons (null before show), and its labels in order.
    QWidget *panel() const { return mPanel; }
    QList<QLabel *> labels() const;

    // Alerts shown and not yet closed, oldest first.
    static QList<ZorvAlertView *> visibleAlerts();

    // Where the keys go while the alert is up: its text field when it shows one, else the alert.
    QWidget *keyTarget();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:

    QString mTitle;
    QString mMessage;
    QStringList mButtonTitles;
    QPointer<QObject> mDelegate;
    QList<ZorvButton *> mButtons;
    QSize mPanelSize;
    QPointer<QLineEdit> mTextField;
    QPointer<QWidget> mTextFieldHome;
    QWidget *mPanel = nullptr;
    ZorvFocusKeeper mKeys;
    bool mHasCancelButton = false;
    bool mShown = false;
    bool mDismissed = false;
};
