#pragma once

#include <QWidget>

// The bubble of the page bar over the current page's dot: a 6 x 7 view holding "page_pagenum_dot".
class ZorvPaginationPageNumView : public QWidget
{
    Q_OBJECT
public:
    explicit ZorvPaginationPageNumView(quint32 pageNo, QWidget *parent = nullptr);
    ~ZorvPaginationPageNumView() override;

    void setPageNo(quint32 pageNo);
    quint32 pageNum() const { return mPageNum; }
    QWidget *dotView() const { return mDotView; }

private:
    quint32 mPageNum = 0;
    QWidget *mDotView = nullptr;
};
