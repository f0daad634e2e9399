#pragma once

#include <QStringView>

// Says whether a piece of text fits one page of the text view. The pager cuts pages by asking it
// about growing prefixes, so the answer must grow monotonically false with the length.
class QFTxtPageMeasurer
{
public:
    virtual ~QFTxtPageMeasurer() = default;
    virtual bool fits(QStringView text) const = 0;
};
