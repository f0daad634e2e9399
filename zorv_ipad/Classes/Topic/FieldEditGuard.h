#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

class ZorvTextInput;

// Lets a form refuse a user's edit of a one-line field as a whole. The field reports an edit after
// it happened; the guard keeps each field's last accepted text and puts it back, with the caret
// where the edit began, when the form refuses the edit.
class FieldEditGuard
{
public:
    // Text set by code counts as accepted.
    void setText(ZorvTextInput *field, const QString &text);
    // The text before the edit now reported.
    QString acceptedText(const ZorvTextInput *field) const;
    // Keeps the edit when `accept`, else restores the text before it. Returns `accept`.
    bool review(ZorvTextInput *field, const QString &proposed, bool accept);

private:
    QHash<const ZorvTextInput *, QString> mAccepted;
};

class QEvent;
class QObject;

// The text field a mouse release inside a form is delivered to (or to one of its parts), else none.
// A form's background tap leaves that field editing.
ZorvTextInput *fieldReceivingRelease(QObject *watched, QEvent *event);
