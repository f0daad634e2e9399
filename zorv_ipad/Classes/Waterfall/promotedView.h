#pragma once

#include <QWidget>

class ZorvImageView;
class ZorvLabel;

// The empty-list panel: a prompt bubble with the text, and a picture below it.
class promotedView : public QWidget
{
    Q_OBJECT
public:
    // With the picture "noitem_logo".
    promotedView(const QRect &frame, const QString &info, QWidget *parent = nullptr);
    // With the message picture "noitem_logo_message".
    static promotedView *createWithMessagePicture(const QRect &frame, const QString &info, QWidget *parent = nullptr);

    ZorvImageView *promotLeft() const { return mLeft; }
    ZorvImageView *promotMid() const { return mMid; }
    ZorvImageView *promotRight() const { return mRight; }
    ZorvLabel *promotedInfo() const { return mInfo; }
    ZorvImageView *promotedImageView() const { return mPicture; }

private:
    promotedView(const QRect &frame, const QString &info, bool messagePicture, QWidget *parent);

    ZorvImageView *mLeft = nullptr;
    ZorvImageView *mMid = nullptr;
    ZorvImageView *mRight = nullptr;
    ZorvLabel *mInfo = nullptr;
    ZorvImageView *mPicture = nullptr;
};
