#pragma once

#include "ZorvPagingViewItemFactory.h"

#include <QWidget>

class ZorvLabel;

// A hot-word tile: stands in with the word only until the hot-word screen brings its own.
class HotWord : public QWidget
{
    Q_OBJECT
public:
    HotWord(const QRect &frame, const ZorvPagingViewItemFactory::Item &title,
            const QList<ZorvPagingViewItemFactory::Item> &info, QWidget *parent = nullptr);
    void initView();

    ZorvPagingViewItemFactory::Item item() const { return mTitle; }
    ZorvLabel *label() const { return mLabel; }

private:
    ZorvPagingViewItemFactory::Item mTitle;
    QList<ZorvPagingViewItemFactory::Item> mInfo;
    ZorvLabel *mLabel = nullptr;
};
