#pragma once

#include "ZorvPagingViewItemFactory.h"

#include <QWidget>

class ZorvButton;
class ZorvLabel;

// A hot-word tile: a button with the word; a tap searches for it.
class HotWord : public QWidget
{
    Q_OBJECT
public:
    // title: the word (a QString); info: the curated list entries (shared FolderMenu records) handed on.
    HotWord(const QRect &frame, const ZorvPagingViewItemFactory::Item &title,
            const QList<ZorvPagingViewItemFactory::Item> &info, QWidget *parent = nullptr);
    void initView();
    // Opens the results page for the word.
    void searchHotWord();

    ZorvPagingViewItemFactory::Item item() const { return mTitle; }
    QString wordTitle() const;
    ZorvButton *hotWordBut() const { return mButton; }
    // The word on the button, inside its content insets.
    ZorvLabel *label() const { return mLabel; }

private:
    ZorvPagingViewItemFactory::Item mTitle;
    QList<ZorvPagingViewItemFactory::Item> mInfo;
    ZorvButton *mButton = nullptr;
    ZorvLabel *mLabel = nullptr;
};
