/*
 * Shows the highlighted dot that marks the current page and remembers that page's number. The
 * number is only stored, not drawn; whoever owns the view moves it to the right place.
 */
#include "ZorvPaginationPageNumView.h"

#include "ZorvPaginationDotImage.h"
#include "ZorvAppLog.h"

#include <QLoggingCategory>

namespace {
}

ZorvPaginationPageNumView::ZorvPaginationPageNumView(quint32 pageNo, QWidget *parent)
    : QWidget(parent)
    , mPageNum(pageNo)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(6, 7);
    mDotView = new ZorvPaginationDotImage(QStringLiteral("page_pagenum_dot"), this);
    mDotView->setGeometry(0, 0, 6, 7);
}

ZorvPaginationPageNumView::~ZorvPaginationPageNumView()
{
    qCDebug(lcPagination, "zorv pagination page num view dealloc");
}

void ZorvPaginationPageNumView::setPageNo(quint32 pageNo)
{
    if (pageNo != mPageNum)
        mPageNum = pageNo;
}
