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
        QTest::newRow("sent to the field itself") << "field";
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
        if (route == "field")
            QTest::keyClicks(form.field, "cd");
        else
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
        QTest::keyClicks(form.field, "3");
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
