/*
 * Undoes refused edits by keeping the last accepted text of each field. Text set by code goes
 * through setText() and user edits through review(), so that the stored copy stays in step; a
 * separate helper finds the field under a mouse release.
 */
#include "FieldEditGuard.h"

#include "ZorvTextInput.h"

#include <QEvent>

void FieldEditGuard::setText(ZorvTextInput *field, const QString &text)
{
    if (!field)
        return;
    field->setText(text);
    mAccepted.insert(field, text);
}

QString FieldEditGuard::acceptedText(const ZorvTextInput *field) const
{
    return mAccepted.value(field);
}

bool FieldEditGuard::review(ZorvTextInput *field, const QString &proposed, bool accept)
{
    if (!field)
        return accept;
    if (accept) {
        mAccepted.insert(field, proposed);
        return true;
    }
    // A field with no stored text yields an empty string, so refusing its first edit clears it.
    const QString before = mAccepted.value(field);
    // After an insertion the caret stands behind the inserted text: put it where that began.
    const int grown = int(proposed.size() - before.size());
    // Typing "XY" into "abc" after "ab" leaves the caret at 4; grown is 2, so it returns to 2. A
    // deletion has negative growth and leaves the caret where it is, within the old text's bounds.
    const int caret = qBound(0, field->cursorPosition() - qMax(0, grown), int(before.size()));
    field->setText(before);
    field->setCursorPosition(caret);
    return false;
}

ZorvTextInput *fieldReceivingRelease(QObject *watched, QEvent *event)
{
    if (!event || event->type() != QEvent::MouseButtonRelease)
        return nullptr;
    for (QObject *o = watched; o; o = o->parent()) {
        if (auto *field = qobject_cast<ZorvTextInput *>(o))
            return field;
        if (!o->isWidgetType())
            return nullptr;
    }
    return nullptr;
}
