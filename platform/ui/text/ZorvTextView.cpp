#include "ZorvTextView.h"

#include "ZorvTapFocus.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

ZorvTextView::ZorvTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    // Edits come only from keys, the input method and the clipboard, each of them asked about.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    ZorvTapFocus::install(this, viewport(), [this](QPoint at) { setTextCursor(cursorForPosition(at)); });
}

ZorvTextView::~ZorvTextView() = default;

ZorvTextViewDelegate *ZorvTextView::delegate() const
{
    if (mDelegate && dynamic_cast<QObject *>(mDelegate) && mDelegateGuard.isNull())
        return nullptr;
    return mDelegate;
}

void ZorvTextView::setDelegate(ZorvTextViewDelegate *delegate)
{
    mDelegate = delegate;
    mDelegateGuard = dynamic_cast<QObject *>(delegate);
}

void ZorvTextView::setText(const QString &text)
{
    setPlainText(text);
}

ZorvTextRange ZorvTextView::selectedRange() const
{
    const QTextCursor c = textCursor();
    return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
}

void ZorvTextView::setSelectedRange(ZorvTextRange range)
{
    QTextCursor c = textCursor();
    const int end = int(toPlainText().size());
    c.setPosition(std::clamp(range.location, 0, end));
    c.setPosition(std::clamp(range.location + range.length, 0, end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

bool ZorvTextView::shouldChange(ZorvTextRange range, const QString &text)
{
    ++mAsks;
    ZorvTextViewDelegate *d = delegate();
    return !d || d->textViewShouldChangeTextInRange(this, range, text);
}

void ZorvTextView::didChange()
{
    if (ZorvTextViewDelegate *d = delegate())
        d->textViewDidChange(this);
}

namespace {
// The text a key types, or none for keys that do something else (moves, deletions, shortcuts).
QString typedText(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return {};
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return QStringLiteral("\n");
    const QString text = event->text();
    if (text.isEmpty())
        return {};
    for (QChar ch : text)
        if (ch.category() == QChar::Other_Control && ch != u'\t')
            return {};
    return text;
}

// The change that turns `before` into `after`, given the selection before it: the selection when
// the rest of the text is unchanged around it, else the shortest differing span.
ZorvTextRange changedRange(const QString &before, const QString &after, ZorvTextRange selection, QString *text)
{
    const int s = selection.location;
    const int e = selection.location + selection.length;
    const int tail = int(before.size()) - e;
    if (selection.length > 0 && after.size() >= s + tail && after.startsWith(QStringView(before).left(s))
        && after.endsWith(QStringView(before).right(tail))) {
        *text = after.mid(s, after.size() - s - tail);
        return selection;
    }
    int prefix = 0;
    const int common = int(std::min(before.size(), after.size()));
    while (prefix < common && before[prefix] == after[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < common - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // Never split a surrogate pair at either edge.
    if (prefix > 0 && before[prefix - 1].isHighSurrogate())
        --prefix;
    if (suffix > 0 && before[before.size() - suffix].isLowSurrogate())
        --suffix;
    *text = after.mid(prefix, after.size() - prefix - suffix);
    return {prefix, int(before.size()) - prefix - suffix};
}
} // namespace

template <class Apply>
void ZorvTextView::applyGuarded(Apply apply)
{
    const QString before = toPlainText();
    const ZorvTextRange selection = selectedRange();
    const int anchorBefore = textCursor().anchor();
    const int positionBefore = textCursor().position();
    const int asksBefore = mAsks;
    apply();
    const QString after = toPlainText();
    // Unchanged, or already asked about on the way (a paste through its key).
    if (after == before || mAsks != asksBefore)
        return;
    QString inserted;
    const ZorvTextRange range = changedRange(before, after, selection, &inserted);
    if (shouldChange(range, inserted)) {
        didChange();
        return;
    }
    // Put the replaced text back and the cursor where it was.
    QTextCursor c(document());
    c.setPosition(range.location);
    c.setPosition(range.location + int(inserted.size()), QTextCursor::KeepAnchor);
    c.insertText(before.mid(range.location, range.length));
    QTextCursor restored(document());
    restored.setPosition(anchorBefore);
    restored.setPosition(positionBefore, QTextCursor::KeepAnchor);
    setTextCursor(restored);
}

void ZorvTextView::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString typed = typedText(event);
    if (!typed.isEmpty()) {
        if (!shouldChange(selectedRange(), typed)) {
            event->accept();
            return;
        }
        const QString before = toPlainText();
        QPlainTextEdit::keyPressEvent(event);
        if (toPlainText() != before)
            didChange();
        return;
    }
    // Deletions, cut, undo and the other editing keys: their extent is known once applied.
    applyGuarded([&] { QPlainTextEdit::keyPressEvent(event); });
}

void ZorvTextView::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (isReadOnly() || (commit.isEmpty() && event->replacementLength() == 0)) {
        // Composition only: nothing enters the text yet.
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    ZorvTextRange range = selectedRange();
    if (range.length == 0 && (event->replacementStart() != 0 || event->replacementLength() != 0)) {
        const int pos = textCursor().position() + event->replacementStart();
        range = {std::max(0, pos), event->replacementLength()};
    }
    if (!shouldChange(range, commit)) {
        // Refused: the composition ends without entering anything.
        QInputMethodEvent cleared;
        QPlainTextEdit::inputMethodEvent(&cleared);
        event->accept();
        return;
    }
    const QString before = toPlainText();
    QPlainTextEdit::inputMethodEvent(event);
    if (toPlainText() != before)
        didChange();
}

bool ZorvTextView::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void ZorvTextView::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    // The view holds plain text: what a paste inserts is the clipboard's text, line ends as "\n".
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (!shouldChange(selectedRange(), text))
        return;
    const QString before = toPlainText();
    QTextCursor c = textCursor();
    c.insertText(text);
    setTextCursor(c);
    ensureCursorVisible();
    if (toPlainText() != before)
        didChange();
}

void ZorvTextView::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (mEditing)
        return;
    mEditing = true;
    if (ZorvTextViewDelegate *d = delegate())
        d->textViewDidBeginEditing(this);
}

void ZorvTextView::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A popup (the input method's candidate list) taking focus does not end editing.
    if (!mEditing || event->reason() == Qt::PopupFocusReason)
        return;
    mEditing = false;
    if (ZorvTextViewDelegate *d = delegate())
        d->textViewDidEndEditing(this);
}
