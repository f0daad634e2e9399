#pragma once

#include "ZorvActionSheet.h"
#include "ZorvAlertView.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

// The "open in another application" menu of a cached file: a sheet titled with the file's name whose
// one choice hands the file to the desktop's default application; a program gets the refusal alert
// instead, and a file nothing opens the sheet "没有程序可以打开此文件". A second call while it is
// shown closes it.
class OpenInMenu : public QObject, public ZorvActionSheetDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kOpenChoice = "用默认应用打开";
    static constexpr const char *kNoAppTitle = "没有程序可以打开此文件";
    static constexpr const char *kRefusedText = "该文件是可执行程序或脚本，不能用其他应用打开";

    explicit OpenInMenu(QObject *parent = nullptr);
    ~OpenInMenu() override;

    // Shows the menu from the rectangle of the view, or closes it when it is shown.
    void toggle(const QString &path, const QString &name, const QRect &rect, QWidget *inView);
    // Closes the sheets without choosing.
    void dismiss();

    bool isShown() const { return mShown; }
    ZorvActionSheet *openInSheet() const { return mOpenInSheet; }
    ZorvActionSheet *noAppsActionSheet() const { return mNoAppsActionSheet; }
    ZorvAlertView *refusalAlert() const { return mRefusalAlert; }

    void actionSheetClickedButtonAtIndex(ZorvActionSheet *sheet, int buttonIndex) override;

private:
    void refuse();

    QPointer<ZorvActionSheet> mOpenInSheet;
    QPointer<ZorvActionSheet> mNoAppsActionSheet;
    QPointer<ZorvAlertView> mRefusalAlert;
    QPointer<QWidget> mView;
    QString mPath;
    QString mName;
    QRect mRect;
    bool mShown = false;
};
