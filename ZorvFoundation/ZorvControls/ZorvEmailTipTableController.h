#pragma once

#include "ZorvImage.h"
#include "ZorvViewController.h"

#include <QPointer>
#include <QSizeF>
#include <QStringList>

#include <QListView>
class QModelIndex;
class QStandardItemModel;
class ZorvEmailTipTableController;
#include "ZorvImageView.h"

class ZorvEmailTipTableControllerDelegate
{
public:
    virtual ~ZorvEmailTipTableControllerDelegate() = default;
    virtual void ZorvEmailTipTableController_didSelectEmail(ZorvEmailTipTableController *list,
                                                            const QString &email) = 0;
};

// The completion list under an account field: the typed name with each configured mail domain that
// fits what follows the "@". Rows are 35 points; the list is never taller than its rows nor than the
// size it was made with, shows only while it has rows, and never takes the focus, so the field keeps
// editing while the user picks a row.
class ZorvEmailTipTableController : public ZorvViewController
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 35;

    ZorvEmailTipTableController(const QSizeF &viewSize, const QString &input, const ZorvImage &mailTipTablebkgImg,
                                QObject *parent = nullptr);

    // Filters the domains for new input and reloads the list.
    void updateWithInput(const QString &input);

    void loadView() override;
    void viewDidLoad() override;

    QString inputText() const { return mInputText; }
    void setInputText(const QString &text) { mInputText = text; }
    QStringList showEmailArray() const { return mShowEmailArray; }
    void setShowEmailArray(const QStringList &domains) { mShowEmailArray = domains; }
    QStringList emailTypeArray() const { return mEmailTypeArray; }
    QSizeF viewSize() const { return mViewSize; }
    // The delegate is a QObject implementing ZorvEmailTipTableControllerDelegate; it is not owned.
    QObject *delegate() const { return mDelegate; }
    void setDelegate(QObject *delegate) { mDelegate = delegate; }
    // The background behind the rows, made with the view.
    ZorvImageView *mailTipTablebkgView() const { return mMailTipTablebkgView; }

    QListView *tableView() const { return mTableView; }
    int numberOfRows() const { return int(mShowEmailArray.size()); }
    // The address of a row: name "@" domain.
    QString emailAtRow(int row) const;
    // min(35 x rows, the maximum height)
    int fittingHeight() const;
    // Sets the view's height (and the most it can take) to fittingHeight(), keeping its origin and
    // width; a view placed in a form shows only with rows.
    void fitHeight();

private:
    void reloadData();
    void didSelectRow(const QModelIndex &index);

    QString mInputText;
    QStringList mEmailTypeArray;
    QStringList mShowEmailArray;
    QSizeF mViewSize;
    ZorvImage mBkgImage;
    QPointer<QObject> mDelegate;
    QPointer<ZorvImageView> mMailTipTablebkgView;
    QPointer<QListView> mTableView;
    QStandardItemModel *mModel = nullptr;
};
