#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class ZorvAlertView;
class ZorvButton;

class ZorvAlertViewDelegate
{
public:
    virtual ~ZorvAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex) {}
};

// A modal alert laid over the window: title, message (plain text) and buttons. show() returns at once
// (no nested event loop); a button closes the alert and tells the delegate its index (cancel button 0,
// then the other buttons in order). The delegate, a QObject implementing ZorvAlertViewDelegate, is not owned.
class ZorvAlertView : public QWidget
{
    Q_OBJECT
public:
    ZorvAlertView(const QString &title, const QString &message, QObject *delegate,
                  const QString &cancelButtonTitle, const QStringList &otherButtonTitles = {});

    QString title() const { return mTitle; }
    QString message() const { return mMessage; }
    QStringList buttonTitles() const { return mButtonTitles; }
    QList<ZorvButton *> buttons() const { return mButtons; }

    // Lays the alert over the window of the shared application (or the given parent) and shows it.
    void show(QWidget *parent = nullptr);
    void dismissWithClickedButtonIndex(int index);

    // Alerts shown and not yet closed, oldest first.
    static QList<ZorvAlertView *> visibleAlerts();

private:
    QString mTitle;
    QString mMessage;
    QStringList mButtonTitles;
    QPointer<QObject> mDelegate;
    QList<ZorvButton *> mButtons;
    bool mDismissed = false;
};
