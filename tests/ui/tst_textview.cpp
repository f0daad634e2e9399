/*
 * Edits a text view as a user would, by keys, clipboard, input method and mouse, and checks that
 * each edit is first put to the delegate as a range and its replacement, and takes effect only if
 * allowed. Recorder is that delegate: it logs the questions and gives the answer the test has
 * chosen. init() clears it and gives the view an active window and the focus, without which the
 * tests' keys would not count as editing. Text set by code goes past the delegate.
 */
#include "ZorvTextInput.h"
#include "ZorvTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>

namespace {
// Records every question and answers with `allow`.
struct Recorder : ZorvTextViewDelegate {
    // One question: `text` is to replace `range`, given as location and length in UTF-16 units.
    // Length 0 is an insertion, and empty text is a deletion.
    struct Ask {
        ZorvTextRange range;
        QString text;
    };
    QList<Ask> asks;
    // Read at each question, so a test can change the answer between two edits.
    bool allow = true;
    int changes = 0;
    int began = 0;
    int ended = 0;

    bool textViewShouldChangeTextInRange(ZorvTextView *, ZorvTextRange range, const QString &text) override
    {
        asks.append({range, text});
        return allow;
    }
    void textViewDidChange(ZorvTextView *) override { ++changes; }
    void textViewDidBeginEditing(ZorvTextView *) override { ++began; }
    void textViewDidEndEditing(ZorvTextView *) override { ++ended; }
};
} // namespace

class TestTextView : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> window;
    ZorvTextView *view = nullptr;
    // The view is given this object's address, so init() resets it by assignment instead of making
    // a new one.
    Recorder rec;

private Q_SLOTS:
    void init()
    {
        rec = Recorder();
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
        view = new ZorvTextView(window.get());
        view->setGeometry(0, 0, 400, 200);
        view->setDelegate(&rec);
        window->show();
        // Qt gives a widget real focus only in the active window; without the wait, setFocus()
        // might not start editing and focusBeginsAndEndsEditing() would count nothing.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        view->setFocus();
    }
    void cleanup() { window.reset(); }

    void typingAsksForEveryCharacter()
    {
        QTest::keyClicks(view, QStringLiteral("ab"));
        QCOMPARE(view->text(), QStringLiteral("ab"));
        QCOMPARE(rec.asks.size(), 2);
        // The second character is asked at location 1, after the "a" that was let in, and replaces
        // nothing.
        QCOMPARE(rec.asks[1].range, (ZorvTextRange{1, 0}));
        QCOMPARE(rec.asks[1].text, QStringLiteral("b"));
        QCOMPARE(rec.changes, 2);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(rec.asks.last().text, QStringLiteral("\n"));
        QCOMPARE(view->text(), QStringLiteral("ab\n"));
    }

    void refusedTypingLeavesTheText()
    {
        view->setText(QStringLiteral("xy"));
        // Puts the caret at the end, so the refused letter would have made "xyz".
        view->setSelectedRange({2, 0});
        rec.allow = false;
        QTest::keyClicks(view, QStringLiteral("z"));
        QCOMPARE(view->text(), QStringLiteral("xy"));
        QCOMPARE(rec.asks.size(), 1);
        QCOMPARE(rec.changes, 0);
    }

    // Deletions: what is asked, and the text after an allowed or a refused one.
    void deletions_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("selFrom");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("askLocation");
        QTest::addColumn<int>("askLength");
        QTest::addColumn<QString>("after");
        // With the caret at 3 and nothing selected, Backspace asks for the unit before it, {2, 1},
        // while Delete in the next row asks for the one after it, {0, 1}.
        QTest::newRow("backspace") << "abc" << 3 << 0 << int(Qt::Key_Backspace) << 0 << 2 << 1 << "ab";
        QTest::newRow("delete") << "abc" << 0 << 0 << int(Qt::Key_Delete) << 0 << 0 << 1 << "bc";
        // The emoji takes two UTF-16 units, so the text is 3 long and the question must be {1, 2}.
        // Asking for one unit would leave half a surrogate pair behind.
        QTest::newRow("backspace an emoji whole") << QString::fromUtf8("a\xF0\x9F\x98\x80") << 3 << 0
                                                  << int(Qt::Key_Backspace) << 0 << 1 << 2 << "a";
        QTest::newRow("backspace a selection") << "abcd" << 1 << 2 << int(Qt::Key_Backspace) << 0 << 1 << 2 << "ad";
        QTest::newRow("cut") << "abcd" << 0 << 3 << int(Qt::Key_X) << int(Qt::ControlModifier) << 0 << 3 << "d";
        // Comparing the texts before and after cannot tell which "a" went. The range has to come
        // from the caret: {2, 1}.
        QTest::newRow("same letters") << "aaa" << 3 << 0 << int(Qt::Key_Backspace) << 0 << 2 << 1 << "aa";
    }
    void deletions()
    {
        QFETCH(QString, start);
        QFETCH(int, selFrom);
        QFETCH(int, selLength);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, askLocation);
        QFETCH(int, askLength);
        QFETCH(QString, after);
        // Each row runs refused, then allowed. Text, selection and log are set anew, so the second
        // round owes nothing to the first.
        for (bool allow : {false, true}) {
            view->setText(start);
            view->setSelectedRange({selFrom, selLength});
            rec.asks.clear();
            rec.changes = 0;
            rec.allow = allow;
            QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(rec.asks.size(), 1);
            QCOMPARE(rec.asks[0].range, (ZorvTextRange{askLocation, askLength}));
            // A deletion, a cut included, asks with empty text; QString compares null and empty as
            // equal.
            QCOMPARE(rec.asks[0].text, QString());
            QCOMPARE(view->text(), allow ? after : start);
            QCOMPARE(rec.changes, allow ? 1 : 0);
            // A refusal must leave the selection as well as the text, so that the user can go on
            // from the same place.
            if (!allow)
                QCOMPARE(view->selectedRange(), (ZorvTextRange{selFrom, selLength}));
        }
    }

    void pasteAsksWithTheSelectionAndTheClipboardText()
    {
        view->setText(QStringLiteral("hello world"));
        // Selects "world", which the paste is to replace.
        view->setSelectedRange({6, 5});
        QApplication::clipboard()->setText(QStringLiteral("there\r\nnow"));
        rec.allow = false;
        // Being refused, it must keep the selection; that is why the second paste asks for {6, 5}
        // again.
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(view->text(), QStringLiteral("hello world"));
        rec.allow = true;
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(rec.asks.size(), 2);
        QCOMPARE(rec.asks[1].range, (ZorvTextRange{6, 5}));
        // The line ending is turned from \r\n into \n before the question, so the delegate sees
        // just what will be inserted.
        QCOMPARE(rec.asks[1].text, QStringLiteral("there\nnow"));
        QCOMPARE(view->text(), QStringLiteral("hello there\nnow"));
        QCOMPARE(rec.changes, 1);
    }

    void inputMethodCommitIsAsked()
    {
        view->setText(QStringLiteral("ab"));
        view->setSelectedRange({1, 0});
        // Text still being composed, with no commit string: neither a question nor a change may
        // come of it.
        QInputMethodEvent compose(QStringLiteral("ni"), {});
        QApplication::sendEvent(view, &compose);
        QVERIFY(rec.asks.isEmpty()); // composing enters nothing yet
        rec.allow = false;
        QInputMethodEvent refused;
        refused.setCommitString(QStringLiteral("你"));
        QApplication::sendEvent(view, &refused);
        QCOMPARE(view->text(), QStringLiteral("ab"));
        rec.allow = true;
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("你好"));
        QApplication::sendEvent(view, &commit);
        QCOMPARE(rec.asks.size(), 2);
        // The composed "ni" does not count in the range: the location is still the caret's 1, and
        // the length is 0.
        QCOMPARE(rec.asks[1].range, (ZorvTextRange{1, 0}));
        QCOMPARE(rec.asks[1].text, QStringLiteral("你好"));
        QCOMPARE(view->text(), QStringLiteral("a你好b"));
    }

    void textSetByCodeIsNotAsked()
    {
        view->setText(QStringLiteral("given"));
        QVERIFY(rec.asks.isEmpty());
        QCOMPARE(rec.changes, 0);
    }

    void focusBeginsAndEndsEditing()
    {
        // The one beginning is from the setFocus() in init().
        QCOMPARE(rec.began, 1);
        // Has no delegate, so the counts stay those of `view`. The window owns it and deletes it
        // in cleanup().
        auto *other = new ZorvTextView(window.get());
        other->show();
        other->setFocus();
        QCOMPARE(rec.ended, 1);
    }

    // A drag that starts on a field without the focus leaves the focus where it was, and the keys go
    // on there; a tap gives that field the focus, its caret where the tap was. The same for a line
    // field and a text view. Delivered through the window, as the window system delivers a finger.
    void aDragFromAFieldKeepsTheFocusATapMovesIt_data()
    {
        QTest::addColumn<bool>("onTheView"); // the drag and the tap on the text view, else on the line
        QTest::addColumn<QPoint>("tap");     // in the field tapped
        QTest::addColumn<QString>("typed");  // its text after "x" is typed there
        // The taps lie on opposite sides of "abc", so the place of the typed "x" shows that the
        // caret went to the tap and not to a fixed end.
        QTest::newRow("text view, tapped after its text") << true << QPoint(380, 10) << "abcx";
        QTest::newRow("line field, tapped before its text") << false << QPoint(1, 15) << "xabc";
    }
    void aDragFromAFieldKeepsTheFocusATapMovesIt()
    {
        QFETCH(bool, onTheView);
        QFETCH(QPoint, tap);
        QFETCH(QString, typed);
        view->setGeometry(0, 0, 400, 120);
        auto *line = new ZorvTextInput(window.get());
        line->setGeometry(0, 140, 400, 30);
        line->show();
        view->setText(QStringLiteral("abc"));
        line->setText(QStringLiteral("abc"));
        // The two field types are unrelated pointers to the compiler; the cast to QWidget gives
        // the conditional a common type.
        QWidget *target = onTheView ? static_cast<QWidget *>(view) : line;
        QWidget *other = onTheView ? static_cast<QWidget *>(line) : view;
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QWindow *handle = window->windowHandle();
        // Events sent to the window's handle use window coordinates, so points in a field have to
        // be mapped first.
        const QPoint from = target->mapTo(window.get(), QPoint(200, 15));
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        // Eight steps of 20 px take the pointer 160 px down, out of the field it started on: from
        // y 15 to 175 for the text view, which ends at 120.
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(handle, from + QPoint(0, 20 * i), 30);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, 160));
        QVERIFY(other->hasFocus());
        QTest::mouseClick(handle, Qt::LeftButton, {}, target->mapTo(window.get(), tap));
        QTRY_VERIFY(target->hasFocus());
        // Sent to the window and not to a field, so it lands wherever the focus really is.
        QTest::keyClick(handle, Qt::Key_X);
        QCOMPARE(onTheView ? view->text() : line->text(), typed);
        QCOMPARE(onTheView ? line->text() : view->text(), QStringLiteral("abc"));
    }
};

// Key, clipboard and input method events need the full QApplication that this macro creates.
QTEST_MAIN(TestTextView)
#include "tst_textview.moc"
