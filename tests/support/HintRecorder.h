#pragma once

#include "HintView.h"
#include "ZorvImageView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QList>
#include <QObject>

// Records every hint as it is shown, anywhere in the program. A hint lives a scaled second or two and removes
// itself; under a small time scale it can be gone before a test looks for it, so tests read what was shown here.
class HintRecorder : public QObject
{
public:
    struct Shown {
        QString title;
        QString text;
        QString icon; // image name, empty for a plain hint
        double seconds = 0; // how long it stays
    };

    HintRecorder() { QCoreApplication::instance()->installEventFilter(this); }
    ~HintRecorder() override { QCoreApplication::instance()->removeEventFilter(this); }

    const QList<Shown> &shown() const { return mShown; }
    QStringList texts() const
    {
        QStringList out;
        for (const Shown &s : mShown)
            out << s.text;
        return out;
    }
    // The last hint shown; empty when none was.
    Shown last() const { return mShown.isEmpty() ? Shown() : mShown.last(); }
    void clear() { mShown.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *hint = qobject_cast<HintView *>(watched)) {
                Shown s;
                if (hint->titleLabel())
                    s.title = hint->titleLabel()->text();
                if (hint->hintLabel())
                    s.text = hint->hintLabel()->text();
                if (hint->iconView())
                    s.icon = hint->iconView()->image().name();
                s.seconds = hint->showTime();
                mShown << s;
            }
        }
        return false;
    }

private:
    QList<Shown> mShown;
};
