/*
 * Wraps a text field in a frame picture and hands the typed text to a delegate. Editing puts a
 * button over the top screen's view; pressing it, or the return key, ends the editing and removes
 * the button. Return goes through searchForString(), which ends the editing before it calls the
 * delegate.
 */
#include "SearchView.h"

#include "SearchKeyWordDelegate.h"
#include "ZorvButton.h"
#include "ZorvImageView.h"
#include "ZorvNotificationCenter.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"
#include "ZorvViewController.h"

#include <QFontMetricsF>
#include <cmath>

SearchView::SearchView(const QRect &frame, const QString &keyWord, int searchType, QWidget *parent)
    : QWidget(parent), mSearchType(searchType)
{
    setGeometry(frame);
    mBag = new ZorvImageView(ZorvImage::named(QStringLiteral("searchFrame_normal.png")), this);
    mBag->setObjectName(QStringLiteral("searchFrame"));
    mBag->setGeometry(rect());
    const QFont font = ZorvView::systemFont(18);
    const int h = int(std::ceil(QFontMetricsF(font).height()));
    mField = new ZorvTextInput(this);
    mField->setObjectName(QStringLiteral("searchTxt"));
    // Leaves 50 on the left and 15 on the right, one text line high and centred, then 1 lower. In
    // a frame 47 high, a line of 21 gets y = (47 - 21) / 2 + 1 = 14.
    mField->setGeometry(50, (height() - h) / 2 + 1, width() - 65, h);
    mField->setFont(font);
    mField->setFrame(false);
    mField->setStyleSheet(QStringLiteral("background: transparent;"));
    if (keyWord.isEmpty())
        mField->setPlaceholderText(QStringLiteral("搜索"));
    else
        mField->setText(keyWord);
    mField->setClearButtonWhileEditing(true);
    mField->setEnablesReturnKeyAutomatically(true);
    mField->setDelegate(this);
    ZorvNotificationCenter::defaultCenter().addObserver(this, QStringLiteral("NOTIFICATION_SEARCHTOPIC_EXIT"),
                                                        [](const ZorvNotification &) {});
}

SearchView::~SearchView()
{
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    // The button is a child of the top screen's view, not of this widget, so it would outlive the
    // field.
    delete mClearBtn.data();
}

void SearchView::setDelegate(SearchKeyWordDelegate *delegate)
{
    mDelegate = delegate;
    // Turns null when the delegate object is destroyed. It is null from the start for a delegate
    // that is no QObject, and searchForString() then calls nothing.
    mDelegateGuard = dynamic_cast<QObject *>(delegate);
}

void SearchView::textFieldDidBeginEditing(ZorvTextInput *)
{
    ZorvViewController *top = ZorvUIManager::getNavigationControllerTopViewController();
    if (mClearBtn || !top || !top->view())
        return;
    auto *button = new ZorvButton(top->view());
    button->setObjectName(QStringLiteral("searchClearBtn"));
    button->setGeometry(40, 90, 320, 140);
    connect(button, &ZorvButton::pressed, this, &SearchView::endEditing);
    button->show();
    button->raise();
    mClearBtn = button;
}

void SearchView::textFieldDidEndEditing(ZorvTextInput *)
{
    if (mClearBtn)
        mClearBtn->deleteLater();
    mClearBtn = nullptr;
}

bool SearchView::textFieldShouldReturn(ZorvTextInput *field)
{
    searchForString(field->text());
    return true;
}

void SearchView::endEditing()
{
    mField->resignFirstResponder();
    // Called directly as well, so the button goes even if the field does not report the end. A
    // second run finds mClearBtn null and does nothing.
    textFieldDidEndEditing(mField);
}

void SearchView::searchForString(const QString &text)
{
    // Ends first: the delegate may replace the screen.
    endEditing();
    if (!text.isEmpty() && (mSearchType == 0 || mSearchType == 1) && mDelegateGuard && mDelegate)
        mDelegate->getSearchResult(text);
}
