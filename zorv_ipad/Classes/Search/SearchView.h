#pragma once

#include "ZorvTextInput.h"

#include <QPointer>
#include <QWidget>

class SearchKeyWordDelegate;
class ZorvButton;
class ZorvImageView;

// The search field: a framed text field ("搜索" while empty, a clear button while editing) whose
// return key hands the text to the delegate. While editing, a transparent button over the top
// screen ends the editing when touched.
class SearchView : public QWidget, public ZorvTextInputDelegate
{
    Q_OBJECT
public:
    // searchType: 1 on the entry page, 0 on the results page.
    SearchView(const QRect &frame, const QString &keyWord, int searchType, QWidget *parent = nullptr);
    ~SearchView() override;

    // Not owned; a QObject implementing SearchKeyWordDelegate.
    void setDelegate(SearchKeyWordDelegate *delegate);
    // Hands a non-empty text to the delegate; the editing ends either way.
    void searchForString(const QString &text);

    void textFieldDidBeginEditing(ZorvTextInput *field) override;
    void textFieldDidEndEditing(ZorvTextInput *field) override;
    bool textFieldShouldReturn(ZorvTextInput *field) override;

    ZorvTextInput *searchTxt() const { return mField; }
    ZorvButton *clearBtn() const { return mClearBtn; }
    ZorvImageView *bagView() const { return mBag; }
    int searchType() const { return mSearchType; }

private:
    void endEditing();

    ZorvTextInput *mField = nullptr;
    QPointer<ZorvButton> mClearBtn;
    ZorvImageView *mBag = nullptr;
    SearchKeyWordDelegate *mDelegate = nullptr;
    QPointer<QObject> mDelegateGuard;
    int mSearchType = 0;
};
