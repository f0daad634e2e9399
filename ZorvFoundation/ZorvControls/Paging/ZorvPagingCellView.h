#pragma once

#include <QPointer>
#include <QWidget>

// Base of every page view of ZorvPagingView: the page number (0 marks a placeholder page), the
// edit state, whether the page holds all its items, and the loading placeholder.
class ZorvPagingCellView : public QWidget
{
    Q_OBJECT
public:
    explicit ZorvPagingCellView(const QRect &frame = QRect(), QWidget *parent = nullptr);
    ~ZorvPagingCellView() override;

    virtual void updatePagingCellEditingState(bool editing);
    // Shows the loading placeholder ("请稍候..."), built once.
    void beginActivity();
    void endActivity();
    // The page came on screen / went off screen; subclasses start and stop their tiles' work.
    virtual void viewDidAppear();
    virtual void viewDidDisappear();

    quint32 pageNumber() const { return mPageNumber; }
    void setPageNumber(quint32 page) { mPageNumber = page; }
    bool isEditingState() const { return mIsEditingState; }
    void setIsEditingState(bool editing) { mIsEditingState = editing; }
    bool isViewFullFilled() const { return mIsViewFullFilled; }
    void setIsViewFullFilled(bool full) { mIsViewFullFilled = full; }
    bool isLoading() const { return mIsLoading; }
    bool isShowing() const { return mIsShowing; }
    QWidget *indicator() const { return mIndicator; }

private:
    quint32 mPageNumber = 0;
    bool mIsEditingState = false;
    bool mIsViewFullFilled = true;
    QPointer<QWidget> mIndicator;
    bool mIsLoading = false;
    bool mIsShowing = false;
};
