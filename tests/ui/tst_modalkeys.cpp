// The keys while a popover, a sheet or the title menu's popover is up: they take the keys, Escape
// closes the top one as a tap outside does, and the field that had the focus gets it back.
#include "TestEnv.h"
#include "ZorvActionSheet.h"
#include "ZorvAlertView.h"
#include "ZorvButton.h"
#include "ZorvFocusKeeper.h"
#include "ZorvPopover.h"
#include "ZorvPopoverController.h"
#include "ZorvTextInput.h"
#include "ZorvViewController.h"
#include "ZorvWindow.h"

#include <QPointer>
#include <QtTest>

namespace {
class Content : public ZorvViewController
{
public:
    using ZorvViewController::ZorvViewController;
    void loadView() override
    {
        auto *v = new QWidget;
        v->resize(240, 120);
        auto *b = new ZorvButton(v);
        b->setGeometry(10, 10, 100, 40);
        setView(v);
    }
};

// What each kind tells its delegate when it goes away.
class Recorder : public QObject, public ZorvPopoverDelegate, public ZorvActionSheetDelegate, public ZorvPopoverControllerDelegate
{
public:
    QStringList heard;
    void popoverControllerDidDismissPopover(ZorvPopover *) override { heard << QStringLiteral("popover dismissed"); }
    void actionSheetClickedButtonAtIndex(ZorvActionSheet *, int index) override
    {
        heard << QStringLiteral("sheet %1").arg(index);
    }
    void ZorvPopoverControllerDidDismissPopover(ZorvPopoverController *) override
    {
        heard << QStringLiteral("menu dismissed");
    }
};
} // namespace

class tst_ModalKeys : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<ZorvWindow> window;
    QWidget *host = nullptr;
    ZorvTextInput *field = nullptr;
    ZorvTextInput *second = nullptr;
    Recorder recorder;
    std::unique_ptr<ZorvPopover> popover;
    std::unique_ptr<ZorvPopoverController> menu;

    void type(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(window->windowHandle(), c.toLatin1());
    }

    // Opens one of the kinds; returns whether it is up now.
    std::function<bool()> open(const QString &kind)
    {
        const QRect anchor(400, 300, 80, 40);
        if (kind == "popover") {
            popover = std::make_unique<ZorvPopover>(new Content);
            popover->setDelegate(&recorder);
            popover->presentPopoverFromRect(anchor, host, ZorvPopoverArrowDirectionAny, false);
            return [this] { return popover->isPopoverVisible(); };
        }
        if (kind == "sheet") {
            QPointer<ZorvActionSheet> sheet = new ZorvActionSheet(QString(), &recorder, QStringLiteral("取消"), QString(),
                                                                  {QStringLiteral("删除"), QStringLiteral("重命名")});
            sheet->showFromRect(anchor, host, false);
            return [sheet] { return sheet && sheet->isVisible(); };
        }
        auto *list = new QWidget;
        list->resize(200, 100);
        menu = std::make_unique<ZorvPopoverController>(list);
        menu->setMDelegate(&recorder);
        menu->presentZorvPopoverFromRect(anchor, host, false);
        return [this] { return menu->isPresented() && menu->view()->isVisible(); };
    }

private slots:
    void initTestCase() { mEnv = std::make_unique<TestEnv>(); }
    void init()
    {
        recorder.heard.clear();
        window = std::make_unique<ZorvWindow>();
        host = new QWidget(window.get());
        host->setGeometry(0, 20, 1024, 748);
        // The focused field is not the first of the tab order: a modal view that hid without giving
        // the keys back would leave the focus to the first.
        second = new ZorvTextInput(host);
        second->setGeometry(100, 160, 200, 40);
        field = new ZorvTextInput(host);
        field->setGeometry(100, 100, 200, 40);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
    }
    void cleanup()
    {
        popover.reset();
        menu.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void escapeClosesIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("heard");
        QTest::newRow("popover") << "popover" << "popover dismissed";
        QTest::newRow("sheet: its cancel button") << "sheet" << "sheet 2";
        QTest::newRow("the title menu's popover") << "menu" << "menu dismissed";
    }
    // While it is up the keys reach neither field (Tab included); Escape closes it and tells the
    // delegate as a tap outside does; the field gets the keys back.
    void escapeClosesIt()
    {
        QFETCH(QString, kind);
        QFETCH(QString, heard);
        const auto isUp = open(kind);
        QVERIFY(isUp());
        QVERIFY(!field->hasFocus());
        type("ab");
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        type("c");
        QCOMPARE(field->text(), QString());
        QCOMPARE(second->text(), QString());
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QVERIFY(!isUp());
        QCOMPARE(recorder.heard, QStringList{heard});
        QVERIFY(field->hasFocus());
        type("d");
        QCOMPARE(field->text(), QStringLiteral("d"));
    }

    // An alert over a popover: Escape closes the alert first, then the popover, and the field behind
    // both gets the keys back at the end.
    void escapeClosesTheTopOneFirst_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("popover") << "popover";
        QTest::newRow("sheet") << "sheet";
        QTest::newRow("the title menu's popover") << "menu";
    }
    void escapeClosesTheTopOneFirst()
    {
        QFETCH(QString, kind);
        const auto isUp = open(kind);
        QPointer<ZorvAlertView> alert = new ZorvAlertView(QString(), QStringLiteral("删除失败"), nullptr, QStringLiteral("确定"));
        alert->show(window.get());
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QVERIFY(!alert || !alert->isVisibleAlert());
        QVERIFY(isUp());
        QVERIFY(!field->hasFocus());
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QVERIFY(!isUp());
        QVERIFY(field->hasFocus());
        type("x");
        QCOMPARE(field->text(), QStringLiteral("x"));
    }

    // A popover opened by the input whose handling ended the field's editing: when a form says it
    // ended it, Escape gives the field the keys again; when the focus only went (the program cleared
    // it), the popover's close leaves the keys with no field.
    void popoverOpenedAsTheEditingEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("fieldGetsTheKeys");
        QTest::newRow("a form ends the editing") << "form" << true;
        QTest::newRow("the program clears the focus") << "clear" << false;
    }
    void popoverOpenedAsTheEditingEnds()
    {
        QFETCH(QString, how);
        QFETCH(bool, fieldGetsTheKeys);
        if (how == "form")
            ZorvFocusKeeper::endEditing(field);
        else
            field->clearFocus();
        QVERIFY(!field->hasFocus());
        const auto isUp = open("popover");
        QVERIFY(isUp());
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QVERIFY(!isUp());
        QCOMPARE(field->hasFocus(), fieldGetsTheKeys);
        QVERIFY(!second->hasFocus());
        type("e");
        QCOMPARE(field->text(), fieldGetsTheKeys ? QStringLiteral("e") : QString());
        QCOMPARE(second->text(), QString());
    }

    // A keeper destroyed while it holds the keys gives them back to the field: destroyed before its
    // modal view, or after it (the view deleted first, the focus gone with it).
    void keeperDestroyedWhileHoldingGivesTheKeysBack_data()
    {
        QTest::addColumn<bool>("viewFirst");
        QTest::newRow("the keeper first") << false;
        QTest::newRow("the modal view first") << true;
    }
    void keeperDestroyedWhileHoldingGivesTheKeysBack()
    {
        QFETCH(bool, viewFirst);
        QPointer<ZorvTextInput> inside = new ZorvTextInput(window.get());
        inside->setGeometry(400, 300, 200, 40);
        inside->show();
        auto keeper = std::make_unique<ZorvFocusKeeper>();
        keeper->take(inside);
        QVERIFY(inside->hasFocus());
        QVERIFY(!field->hasFocus());
        if (viewFirst)
            delete inside;
        keeper.reset();
        QVERIFY(field->hasFocus());
        type("k");
        QCOMPARE(field->text(), QStringLiteral("k"));
        delete inside;
    }

    // Closed from the program (a choice made, a new screen), it gives the keys back too.
    void closedByTheProgramGivesTheKeysBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("popover") << "popover";
        QTest::newRow("sheet") << "sheet";
        QTest::newRow("the title menu's popover") << "menu";
    }
    void closedByTheProgramGivesTheKeysBack()
    {
        QFETCH(QString, kind);
        const auto isUp = open(kind);
        QVERIFY(!field->hasFocus());
        if (kind == "popover")
            popover->dismissPopoverAnimated(false);
        else if (kind == "menu")
            menu->dismissZorvPopoverAnimated(false);
        else
            host->findChild<ZorvActionSheet *>()->dismissWithClickedButtonIndex(0);
        QVERIFY(!isUp());
        QVERIFY(field->hasFocus());
    }
};

QTEST_MAIN(tst_ModalKeys)
#include "tst_modalkeys.moc"
