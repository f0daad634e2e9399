#include "ScreenShot.h"
#include "TestEnv.h"
#include "ZorvAlertView.h"
#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvTextInput.h"
#include "ZorvTimeScale.h"
#include "ZorvWindow.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace {
// Counts the ends of editing a field hears.
class EditingRecorder : public QObject, public ZorvTextInputDelegate
{
public:
    int ended = 0;
    void textFieldDidEndEditing(ZorvTextInput *) override { ++ended; }
};

// A window with a form field that has the keyboard focus, as a sign-in form has after a failed try.
struct Form {
    ZorvWindow window;
    QWidget *backdrop = new QWidget(&window);
    ZorvTextInput *field = new ZorvTextInput(&window);
    EditingRecorder recorder;

    Form()
    {
        backdrop->setGeometry(window.rect());
        backdrop->setAutoFillBackground(true);
        paintBackdrop(QColor(250, 20, 20));
        field->setGeometry(300, 200, 300, 40);
        field->setPlaceholderText(QStringLiteral("账号"));
        field->setDelegate(&recorder);
        window.show();
        window.activateWindow();
        field->setFocus();
    }

    void paintBackdrop(const QColor &colour)
    {
        QPalette p = backdrop->palette();
        p.setColor(QPalette::Window, colour);
        backdrop->setPalette(p);
    }

    // Keys typed as a person types them: to the window, which hands them to its focus widget.
    void type(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(window.windowHandle(), c.toLatin1());
    }
};

ZorvAlertView *showAlert(QWidget *parent, const QString &message, QLineEdit *textField = nullptr)
{
    auto *alert = new ZorvAlertView(QStringLiteral("登录失败"), message, nullptr, QStringLiteral("确定"));
    if (textField)
        alert->setTextField(textField);
    alert->show(parent);
    return alert;
}

// Records what the delegate of an alert hears, and whether the alert was still up then.
class ButtonRecorder : public QObject, public ZorvAlertViewDelegate
{
public:
    int index = -1;
    bool alertShowingThen = false;
    bool listedThen = false;
    void alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex) override
    {
        index = buttonIndex;
        alertShowingThen = alert->isVisible();
        listedThen = ZorvAlertView::visibleAlerts().contains(alert);
    }
};

// A second field of the form, after the first in the tab order.
ZorvTextInput *addSecondField(Form &form)
{
    auto *second = new ZorvTextInput(&form.window);
    second->setGeometry(300, 260, 300, 40);
    second->setPlaceholderText(QStringLiteral("密码"));
    second->show();
    return second;
}
} // namespace

class tst_AlertView : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> mEnv;

private slots:
    void initTestCase()
    {
        mEnv = std::make_unique<TestEnv>();
        ZorvTimeScale::setFactor(0.01);
    }

    // While an alert is up nothing typed reaches the field behind it, however the keys come; the
    // field's editing goes on, and it gets the keys again once the alert is closed.
    void alertTakesTheKeys_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("typed into the window") << "window";
        QTest::newRow("a click on the field, then typed") << "click";
        QTest::newRow("tab first, then typed") << "tab";
    }
    void alertTakesTheKeys()
    {
        QFETCH(QString, route);
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_VERIFY(form.field->hasFocus());
        form.type("ab");
        QCOMPARE(form.field->text(), QStringLiteral("ab"));

        QPointer<ZorvAlertView> alert = showAlert(&form.window, QStringLiteral("密码错误"));
        if (route == "tab")
            QTest::keyClick(form.window.windowHandle(), Qt::Key_Tab);
        if (route == "click")
            QTest::mouseClick(form.window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              form.field->geometry().center());
        form.type("cd");
        QCOMPARE(form.field->text(), QStringLiteral("ab"));
        QVERIFY(!form.field->hasFocus());
        QCOMPARE(form.recorder.ended, 0);

        QTest::mouseClick(alert->buttons().at(0), Qt::LeftButton);
        QVERIFY(form.field->hasFocus());
        form.type("ef");
        QCOMPARE(form.field->text(), QStringLiteral("abef"));
        QCOMPARE(form.recorder.ended, 0);
        QTRY_VERIFY(alert.isNull());
    }

    // An alert with a text field of its own gets what is typed there.
    void alertTextFieldGetsTheKeys()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_VERIFY(form.field->hasFocus());
        auto *answer = new QLineEdit(&form.window);
        answer->hide();
        QPointer<ZorvAlertView> alert = showAlert(&form.window, QStringLiteral("问题: 1+1"), answer);
        answer->setGeometry(12, 60, 260, 25);
        form.type("2");
        QTest::mouseClick(form.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, form.field->geometry().center());
        form.type("3");
        QCOMPARE(answer->text(), QStringLiteral("23"));
        QCOMPARE(form.field->text(), QString());
        alert->dismissWithClickedButtonIndex(0);
        QVERIFY(form.field->hasFocus());
        form.type("x");
        QCOMPARE(form.field->text(), QStringLiteral("x"));
    }

    // Two alerts: the newer one takes the keys; the older one closed first leaves them with it; the
    // field gets them back when the last one closes.
    void stackedAlertsHandTheKeysBack()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_VERIFY(form.field->hasFocus());
        QPointer<ZorvAlertView> older = showAlert(&form.window, QStringLiteral("第一"));
        QPointer<ZorvAlertView> newer = showAlert(&form.window, QStringLiteral("第二"));
        QVERIFY(newer->hasFocus());
        older->dismissWithClickedButtonIndex(0);
        QVERIFY(newer->hasFocus());
        form.type("a");
        QCOMPARE(form.field->text(), QString());
        newer->dismissWithClickedButtonIndex(0);
        QVERIFY(form.field->hasFocus());
        form.type("b");
        QCOMPARE(form.field->text(), QStringLiteral("b"));
    }

    // Return and Enter press the default button (the only one, or the last); Escape the cancel
    // button, when there is one. Other keys close nothing. The field behind gets the focus back.
    void alertKeys_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("pressed");
        const QStringList none;
        const QStringList ok{QStringLiteral("确定")};
        const QStringList two{QStringLiteral("升级"), QStringLiteral("继续使用")};
        const int plain = Qt::NoModifier;
        const int keypad = Qt::KeypadModifier;
        QTest::newRow("only button: Return") << "确定" << none << int(Qt::Key_Return) << plain << 0;
        QTest::newRow("only button: keypad Enter") << "确定" << none << int(Qt::Key_Enter) << keypad << 0;
        QTest::newRow("only button, a cancel one: Escape") << "确定" << none << int(Qt::Key_Escape) << plain << 0;
        QTest::newRow("only button, not cancel: Return") << QString() << ok << int(Qt::Key_Return) << plain << 0;
        QTest::newRow("only button, not cancel: Escape") << QString() << ok << int(Qt::Key_Escape) << plain << -1;
        QTest::newRow("cancel and other: Return") << "取消" << ok << int(Qt::Key_Return) << plain << 1;
        QTest::newRow("cancel and other: Enter") << "取消" << ok << int(Qt::Key_Enter) << keypad << 1;
        QTest::newRow("cancel and other: Escape") << "取消" << ok << int(Qt::Key_Escape) << plain << 0;
        QTest::newRow("three buttons: Return") << "取消" << two << int(Qt::Key_Return) << plain << 2;
        QTest::newRow("three buttons: Escape") << "取消" << two << int(Qt::Key_Escape) << plain << 0;
        QTest::newRow("a letter") << "确定" << none << int(Qt::Key_A) << plain << -1;
        QTest::newRow("Return with Control") << "确定" << none << int(Qt::Key_Return) << int(Qt::ControlModifier) << -1;
    }
    void alertKeys()
    {
        QFETCH(QString, cancel);
        QFETCH(QStringList, others);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, pressed);
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_VERIFY(form.field->hasFocus());
        ButtonRecorder recorder;
        QPointer<ZorvAlertView> alert = new ZorvAlertView(QStringLiteral("提示"), QStringLiteral("确认吗"), &recorder,
                                                          cancel, others);
        alert->show(&form.window);
        QTest::keyClick(form.window.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(recorder.index, pressed);
        QCOMPARE(form.field->text(), QString());
        if (pressed < 0) {
            QVERIFY(alert->isVisibleAlert());
            QVERIFY(!form.field->hasFocus());
            alert->dismissWithClickedButtonIndex(0);
        }
        QVERIFY(form.field->hasFocus());
        form.type("x");
        QCOMPARE(form.field->text(), QStringLiteral("x"));
        QTRY_VERIFY(alert.isNull());
    }

    // Return typed into the alert's own text field presses the default button too.
    void returnInTheAlertsTextField()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_VERIFY(form.field->hasFocus());
        ButtonRecorder recorder;
        auto *answer = new QLineEdit(&form.window);
        answer->hide();
        auto *alert = new ZorvAlertView(QStringLiteral("问题"), QStringLiteral("1+1"), &recorder, QStringLiteral("取消"),
                                        {QStringLiteral("确定")});
        alert->setTextField(answer);
        alert->show(&form.window);
        answer->setGeometry(12, 60, 260, 25);
        QVERIFY(answer->hasFocus());
        form.type("2");
        QTest::keyClick(form.window.windowHandle(), Qt::Key_Return);
        QCOMPARE(recorder.index, 1);
        QCOMPARE(answer->text(), QStringLiteral("2"));
        QVERIFY(form.field->hasFocus());
    }

    // The delegate hears of the button once the alert is gone, so what it shows then (a toast, the
    // next alert) comes after the alert has closed, whether the button is clicked or pressed by a key.
    void buttonActsOnceTheAlertHasClosed_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("clicked") << false;
        QTest::newRow("Return") << true;
    }
    void buttonActsOnceTheAlertHasClosed()
    {
        QFETCH(bool, byKey);
        Form form;
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        ButtonRecorder recorder;
        auto *alert = new ZorvAlertView(QString(), QStringLiteral("删除失败"), &recorder, QStringLiteral("确定"));
        alert->show(&form.window);
        QVERIFY(alert->isVisible());
        if (byKey)
            QTest::keyClick(form.window.windowHandle(), Qt::Key_Return);
        else
            QTest::mouseClick(alert->buttons().at(0), Qt::LeftButton);
        QCOMPARE(recorder.index, 0);
        QVERIFY(!recorder.alertShowingThen);
        QVERIFY(!recorder.listedThen);
    }

    // A form disables its fields while its request runs, which pushes the focus off its field (to
    // the next one, or nowhere). The alert that reports the failure gives the focus back to the field
    // that had it before, once the form is enabled again, also when the form is enabled or focuses a
    // field while the alert is still up; keys typed under the alert reach no field.
    void focusBackToTheFieldOfADisabledForm_data()
    {
        QTest::addColumn<bool>("disableBoth");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("focus pushed to the next field, enabled before the alert") << false << "before";
        QTest::newRow("every field disabled, enabled before the alert") << true << "before";
        QTest::newRow("every field disabled, enabled under the alert") << true << "under";
        QTest::newRow("enabled and focused by the form under the alert") << true << "focused";
    }
    void focusBackToTheFieldOfADisabledForm()
    {
        QFETCH(bool, disableBoth);
        QFETCH(QString, enabled);
        Form form;
        ZorvTextInput *second = addSecondField(form);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_VERIFY(form.field->hasFocus());
        form.type("ab");
        form.field->setEnabled(false);
        if (disableBoth)
            second->setEnabled(false);
        QVERIFY(!form.field->hasFocus());
        auto enable = [&] {
            form.field->setEnabled(true);
            second->setEnabled(true);
        };
        if (enabled == "before")
            enable();
        QPointer<ZorvAlertView> alert = showAlert(&form.window, QStringLiteral("密码错误"));
        if (enabled != "before")
            enable();
        if (enabled == "focused")
            form.field->setFocus();
        form.type("cd");
        QCOMPARE(form.field->text(), QStringLiteral("ab"));
        QCOMPARE(second->text(), QString());
        QTest::keyClick(form.window.windowHandle(), Qt::Key_Return);
        QVERIFY(!alert || !alert->isVisibleAlert());
        QVERIFY(form.field->hasFocus());
        form.type("ef");
        QCOMPARE(form.field->text(), QStringLiteral("abef"));
        QCOMPARE(second->text(), QString());
    }

    // Tab under the alert stays in it: the field behind does not get the keys.
    void tabStaysInTheAlert()
    {
        Form form;
        ZorvTextInput *second = addSecondField(form);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_VERIFY(form.field->hasFocus());
        QPointer<ZorvAlertView> alert = showAlert(&form.window, QStringLiteral("密码错误"));
        QTest::keyClick(form.window.windowHandle(), Qt::Key_Tab);
        form.type("a");
        QCOMPARE(form.field->text(), QString());
        QCOMPARE(second->text(), QString());
        QTest::keyClick(form.window.windowHandle(), Qt::Key_Escape);
        QVERIFY(form.field->hasFocus());
    }

    // The panel hides what lies behind it: it looks the same over any background.
    void alertIsOpaque()
    {
        Form form;
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        QPointer<ZorvAlertView> alert = showAlert(&form.window, QStringLiteral("网络连接失败"));
        QWidget *panel = alert->panel();
        const QPoint inside = panel->mapTo(&form.window, QPoint(panel->width() / 2, 6));
        const QColor overRed = form.window.grab().toImage().pixelColor(inside);
        form.paintBackdrop(QColor(20, 250, 20));
        const QColor overGreen = form.window.grab().toImage().pixelColor(inside);
        QCOMPARE(overRed, overGreen);
        alert->dismissWithClickedButtonIndex(0);
    }

    // A long address without a break wraps inside the panel, none of it cut, on every edge.
    void longAddressWrapsInsideThePanel_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("unbroken address")
            << "以下地址无效: averyveryverylongmailboxnamewithoutanybreak.atall@subdomain.example-zorv.test";
        QTest::newRow("unbroken latin word") << QString(120, u'w');
        QTest::newRow("chinese sentence") << QString(60, u'邀');
    }
    void longAddressWrapsInsideThePanel()
    {
        QFETCH(QString, message);
        Form form;
        QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        QPointer<ZorvAlertView> alert = showAlert(&form.window, message);
        auto *label = qobject_cast<ZorvLabel *>(alert->findChild<QLabel *>(QStringLiteral("alertMessage")));
        QVERIFY(label);
        QWidget *panel = alert->panel();
        QVERIFY(panel->rect().contains(label->geometry()));
        const QStringList lines = label->displayedLines();
        QVERIFY(lines.size() > 1);
        QCOMPARE(lines.join(QString()).remove(u' '), QString(message).remove(u' '));
        QVERIFY(!label->isTruncated());
        const QFontMetricsF fm(label->font());
        for (const QString &line : lines)
            QVERIFY2(fm.horizontalAdvance(line) <= label->width(), qPrintable(line));
        QVERIFY(label->height() >= lines.size() * fm.lineSpacing() - 1);
        // The buttons stand below the text.
        QVERIFY(alert->buttons().at(0)->geometry().top() >= label->geometry().bottom());
        if (QTest::currentDataTag() == QByteArray("unbroken address"))
            saveScreen(&form.window, QStringLiteral("alert-long-address.png"));
        alert->dismissWithClickedButtonIndex(0);
    }
};

QTEST_MAIN(tst_AlertView)
#include "tst_alertview.moc"
