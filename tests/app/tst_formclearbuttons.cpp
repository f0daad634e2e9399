#include "FeedBackView.h"
#include "LoginView.h"
#include "RegisterView.h"
#include "SearchView.h"
#include "ServiceFixture.h"
#include "ZorvReachability.h"
#include "ZorvTextField.h"
#include "ZorvTimeScale.h"
#include "ZorvWindow.h"

#include <QToolButton>
#include <QtTest>

namespace {
enum class Form { SignIn, Registration, Feedback, Search };

// The form's view in `window` and the field the row looks at.
QPair<QWidget *, ZorvTextInput *> makeForm(Form form, QWidget *window)
{
    switch (form) {
    case Form::SignIn: {
        auto *v = new LoginView(QRect(0, 0, 1024, 748), window);
        return {v, v->userTxtFld()};
    }
    case Form::Registration: {
        auto *v = new RegisterView(QRect(0, 0, 1024, 748), window);
        return {v, v->accountTxtFld()};
    }
    case Form::Feedback: {
        auto *v = new FeedBackView(QRect(0, 0, 700, 600), window);
        v->show();
        QCoreApplication::processEvents();
        return {v, v->titleField()};
    }
    case Form::Search: {
        auto *v = new SearchView(QRect(300, 20, 300, 40), QString(), 0, window);
        return {v, v->searchTxt()};
    }
    }
    return {};
}

// The field's clear button when it shows, else null.
QToolButton *clearButton(ZorvTextInput *field)
{
    for (QToolButton *b : field->findChildren<QToolButton *>())
        if (b->isVisible() && b->property("opacity").toDouble() > 0.99)
            return b;
    return nullptr;
}
} // namespace

Q_DECLARE_METATYPE(Form)

class tst_FormClearButtons : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> mService;

private slots:
    void initTestCase()
    {
        mService = std::make_unique<ServiceFixture>();
        ZorvTimeScale::setFactor(0.02);
        ZorvReachability::setSimulatedStatus(1);
    }

    // The clear button shows while the field is edited and holds text: not over a text the form put
    // there, nor once the editing has moved on.
    void clearButtonWhileEditingOnly_data()
    {
        QTest::addColumn<Form>("form");
        QTest::newRow("sign-in account") << Form::SignIn;
        QTest::newRow("registration account") << Form::Registration;
        QTest::newRow("feedback title") << Form::Feedback;
        QTest::newRow("search") << Form::Search;
    }
    void clearButtonWhileEditingOnly()
    {
        QFETCH(Form, form);
        ZorvWindow window;
        auto [view, field] = makeForm(form, &window);
        QVERIFY(field);
        auto *elsewhere = new QLineEdit(&window);
        elsewhere->setGeometry(0, 700, 100, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        elsewhere->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(elsewhere->hasFocus());

        // Text the form shows (a remembered account, a keyword), nobody editing.
        field->setText(QStringLiteral("alice@zorv.test"));
        QCoreApplication::processEvents();
        QVERIFY(!clearButton(field));

        field->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(clearButton(field));
        // Cleared, it goes; typed into again, it is back.
        QTest::mouseClick(clearButton(field), Qt::LeftButton);
        QCOMPARE(field->text(), QString());
        QTRY_VERIFY(!clearButton(field));
        QTest::keyClicks(field, "b");
        QTRY_VERIFY(clearButton(field));

        elsewhere->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!clearButton(field));
        QCOMPARE(field->text(), QStringLiteral("b"));
        delete view;
    }
};

QTEST_MAIN(tst_FormClearButtons)
#include "tst_formclearbuttons.moc"
