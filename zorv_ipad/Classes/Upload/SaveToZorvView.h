#pragma once

#include "ZorvObserver.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class ZorvButton;

class SaveToZorvViewDelegate : public virtual ZorvObserver
{
public:
    virtual void selectDir() = 0;
};

// The save panel: the destination button above, the storage part below (total, a bar of used, this
// save and free space, and its legend).
class SaveToZorvView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFooterHeight = 101;

    SaveToZorvView(const QRect &frame, quint64 savedFileSize, QWidget *parent = nullptr);

    void updateSavePathLable(const QString &title);
    void addSpaceAlert(const QString &text);
    void updateFooterViewWithFileSize(quint64 size);
    // The bar for quota, used and this save, in a frame of the given width.
    static QWidget *zorvSpaceViewWithFrame(const QRect &frame, quint64 totalSize, quint64 usedSize,
                                           quint64 saveFileSize, QWidget *parent);
    // The widths of the bar's used part and this save's part (x of this part is used width - 1).
    static void spaceWidths(int barWidth, quint64 total, quint64 used, quint64 save, int *usedWidth, int *saveWidth);

    void setDelegate(SaveToZorvViewDelegate *delegate) { mDelegate.reset(delegate); }
    ZorvButton *selectDirBtn() const { return mSelectDirBtn; }
    QWidget *tipView() const { return mTipView; }
    QWidget *footerView() const { return mFooterView; }
    quint64 savedFileSize() const { return mSavedFileSize; }

private:
    void loadFooterView(QWidget *footer);
    void onButton(QObject *sender);

    ZorvButton *mSelectDirBtn = nullptr;
    quint64 mSavedFileSize = 0;
    ObserverRef<SaveToZorvViewDelegate> mDelegate;
    QPointer<QWidget> mTipView;
    QWidget *mFooterView = nullptr;
};
