#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "ZorvButton.h"

// The about pane: the running version, the newest version when one is known with its update
// button, and the disclaimer button.
class AboutView : public QWidget
{
    Q_OBJECT
public:
    explicit AboutView(const QRect &frame, QWidget *parent = nullptr);

    void onUpdate();
    void onResponsebility();

    // The update address, when it may be opened (http or https), else empty.
    static QUrl updateUrl(const QString &address);
    // The disclaimer page's address.
    static QString disclaimerUrl();

    ZorvButton *updateButton() const { return mUpdateButton; }
    ZorvButton *responsibilityButton() const { return mResponsibilityButton; }

private:
    void initRemoteVersionView();

    QPointer<ZorvButton> mUpdateButton;
    QPointer<ZorvButton> mResponsibilityButton;
};
