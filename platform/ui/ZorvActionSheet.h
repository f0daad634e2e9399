#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

class ZorvActionSheet;
class ZorvButton;

class ZorvActionSheetDelegate
{
public:
    virtual ~ZorvActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex) {}
};

// A list of choices shown next to a rectangle over a full-window layer. Button indexes: the destructive
// button first when there is one, then the others in order, the cancel button last. A tap outside the
// list closes it as the cancel button (-1 without one). The delegate, a QObject implementing
// ZorvActionSheetDelegate, is not owned.
class ZorvActionSheet : public QWidget
{
    Q_OBJECT
public:
    ZorvActionSheet(const QString &title, QObject *delegate, const QString &cancelButtonTitle,
                    const QString &destructiveButtonTitle, const QStringList &otherButtonTitles);

    QStringList buttonTitles() const { return mTitles; }
    int cancelButtonIndex() const { return mCancelIndex; }
    QList<ZorvButton *> buttons() const { return mButtons; }
    QWidget *panel() const { return mPanel; }

    // Shows the list under (or, without room, over) the rectangle given in the view's coordinates.
    void showFromRect(const QRect &rect, QWidget *inView, bool animated);
    void dismissWithClickedButtonIndex(int index);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString mTitle;
    QStringList mTitles;
    int mCancelIndex = -1;
    bool mHasDestructive = false;
    QPointer<QObject> mDelegate;
    QList<ZorvButton *> mButtons;
    QWidget *mPanel = nullptr;
    bool mDismissed = false;
};
