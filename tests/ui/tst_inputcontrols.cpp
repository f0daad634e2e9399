/*
 * Drives a two-segment control, a text field's clear button and the on-screen keyboard's
 * notifications with simulated clicks, keys and posts, and compares the state and signals that
 * follow. One TestEnv made at the start stays for the whole run, while the widgets and observers
 * belong to the single tests. Selection by a press and selection by code are tested apart, because
 * the first reports valueChanged and the second must stay silent. The field test waits for an
 * active window before it sets the focus, since the button depends on editing.
 */
#include "TestEnv.h"
#include "ZorvKeyboard.h"
#include "ZorvSegmentedControl.h"
#include "ZorvTextInput.h"

#include <QLineEdit>
#include <QToolButton>
#include <QSignalSpy>
#include <QtTest>

class tst_InputControls : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> mEnv;

private slots:
    void initTestCase() { mEnv = std::make_unique<TestEnv>(); }

    void segmentPressesSelect_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("pressX");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("emits");
        // The control is 180 wide with two segments, so the border lies at 180 / 2 = 90: x 89
        // still belongs to segment 0 and x 90 to segment 1. A start of -1 means no selection.
        // Pressing the segment that is already selected keeps it and emits nothing, hence the 0 in
        // the second row.
        QTest::newRow("other segment") << 0 << 150 << 1 << 1;
        QTest::newRow("selected segment again") << 1 << 150 << 1 << 0;
        QTest::newRow("from none") << -1 << 10 << 0 << 1;
        QTest::newRow("edge between the two") << 0 << 90 << 1 << 1;
        QTest::newRow("last column of the first") << 1 << 89 << 0 << 1;
    }
    void segmentPressesSelect()
    {
        QFETCH(int, start);
        QFETCH(int, pressX);
        QFETCH(int, selected);
        QFETCH(int, emits);
        QWidget w;
        auto *control = new ZorvSegmentedControl({QStringLiteral("混排"), QStringLiteral("列表")}, &w);
        control->setGeometry(804, 638, 180, 40);
        w.resize(1024, 768);
        w.show();
        control->setSelectedSegmentIndex(start);
        QSignalSpy spy(control, &ZorvSegmentedControl::valueChanged);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(pressX, 20));
        QCOMPARE(control->selectedSegmentIndex(), selected);
        QCOMPARE(spy.count(), emits);
    }

    void segmentsByCode()
    {
        ZorvSegmentedControl control({QStringLiteral("文件"), QStringLiteral("主题")});
        control.resize(180, 40);
        QSignalSpy spy(&control, &ZorvSegmentedControl::valueChanged);
        QCOMPARE(control.selectedSegmentIndex(), ZorvSegmentedControl::kNoSegment);
        control.setSelectedSegmentIndex(1);
        QCOMPARE(control.selectedSegmentIndex(), 1);
        // With two segments the valid indexes are 0 and 1; an index past the end is taken as no
        // selection rather than ignored, so the earlier 1 does not survive.
        control.setSelectedSegmentIndex(2);
        QCOMPARE(control.selectedSegmentIndex(), ZorvSegmentedControl::kNoSegment);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(control.numberOfSegments(), 2);
        QCOMPARE(control.titleForSegmentAtIndex(1), QStringLiteral("主题"));
        QCOMPARE(control.segmentRect(0), QRect(0, 0, 90, 40));
        QCOMPARE(control.segmentRect(1), QRect(90, 0, 90, 40));
        QVERIFY(control.titleForSegmentAtIndex(5).isNull());
        // Disabling blocks the user, not the program: the index set by code goes through to 0, and
        // the click at x 150, which would pick segment 1, changes nothing.
        control.setEnabled(false);
        control.setSelectedSegmentIndex(0);
        control.show();
        QTest::mouseClick(&control, Qt::LeftButton, {}, QPoint(150, 20));
        QCOMPARE(control.selectedSegmentIndex(), 0);
        QCOMPARE(spy.count(), 0);
    }

    void clearButtonShowsOverTextOnly()
    {
        QWidget window;
        window.resize(300, 100);
        auto *field = new ZorvTextInput(&window);
        field->setGeometry(10, 10, 200, 40);
        field->setClearButtonWhileEditing(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Looks the button up afresh at every call, so QTRY_VERIFY can poll it while it fades in
        // or out. It counts as shown once its opacity property is above 0.99 and it is visible; a
        // half-faded button gives null.
        auto clearButton = [field]() -> QWidget * {
            for (QToolButton *b : field->findChildren<QToolButton *>())
                if (b->property("opacity").toDouble() > 0.99 && b->isVisible())
                    return b;
            return nullptr;
        };
        QVERIFY(!clearButton());
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, "a");
        QTRY_VERIFY(clearButton());
        // The button clears the text and goes with it.
        QTest::mouseClick(clearButton(), Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QTRY_VERIFY(!clearButton());
        // Text set by code while editing shows it too; a field that gives it up never shows it.
        field->setText("xyz");
        QTRY_VERIFY(clearButton());
        // Taking the setting away must remove the button at once, so this is a plain QVERIFY
        // without polling.
        field->setClearButtonWhileEditing(false);
        QVERIFY(!clearButton());
        field->clear();
        field->setText("again");
        QVERIFY(!field->isClearButtonEnabled());
        // Not edited, the field shows none over its text.
        field->setClearButtonWhileEditing(true);
        // The text and the focus are already there, so turning the setting on has to bring the
        // button up without a further edit. Losing the focus then takes it away although the text
        // stays.
        QTRY_VERIFY(clearButton());
        field->clearFocus();
        QTRY_VERIFY(!clearButton());
        QVERIFY(!field->isClearButtonEnabled());
    }

    void keyboardNotificationsCarryTheEndFrame()
    {
        QObject context;
        QStringList seen;
        QList<QRect> frames;
        for (const QString &name : {ZorvKeyboard::kWillShowNotification, ZorvKeyboard::kDidShowNotification,
                                    ZorvKeyboard::kWillHideNotification}) {
            ZorvKeyboard::addObserver(&context, name, [&](const ZorvNotification &n) {
                seen.append(n.name);
                frames.append(ZorvKeyboard::frameEnd(n));
            });
        }
        const QRect frame(0, 416, 1024, 352);
        // post() reaches the observers before it returns, as no event loop runs before the lists
        // are compared. Visibility turns true at WillShow and false at WillHide, without waiting
        // for a later notification.
        ZorvKeyboard::post(ZorvKeyboard::WillShow, frame);
        QVERIFY(ZorvKeyboard::instance().isKeyboardVisible());
        ZorvKeyboard::post(ZorvKeyboard::DidShow, frame);
        ZorvKeyboard::post(ZorvKeyboard::WillHide, frame);
        QVERIFY(!ZorvKeyboard::instance().isKeyboardVisible());
        QCOMPARE(seen, (QStringList{ZorvKeyboard::kWillShowNotification, ZorvKeyboard::kDidShowNotification,
                                    ZorvKeyboard::kWillHideNotification}));
        QCOMPARE(frames, (QList<QRect>{frame, frame, frame}));
        QCOMPARE(ZorvKeyboard::frameEnd(ZorvNotification{}), QRect());
    }

    // The offscreen platform has no on-screen keyboard: focusing a field posts nothing.
    void noKeyboardNoNotifications()
    {
        QObject context;
        int count = 0;
        for (const QString &name : {ZorvKeyboard::kWillShowNotification, ZorvKeyboard::kDidShowNotification,
                                    ZorvKeyboard::kWillHideNotification})
            ZorvKeyboard::addObserver(&context, name, [&](const ZorvNotification &) { ++count; });
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.activateWindow();
        edit.setFocus();
        QGuiApplication::inputMethod()->show();
        QCoreApplication::processEvents();
        edit.clearFocus();
        QCoreApplication::processEvents();
        QCOMPARE(count, 0);
    }
};

QTEST_MAIN(tst_InputControls)
#include "tst_inputcontrols.moc"
