#pragma once

#include <QRectF>

// One tile of a waterfall page: its rectangle (inset applied), image style, covered blocks and kind.
class ModelFrameInfo
{
public:
    explicit ModelFrameInfo(const QRectF &frame = QRectF())
        : mFrame(frame)
    {
    }

    QRectF frame() const { return mFrame; }
    // -1 for a single as laid out (the tile turns it into 0), 7 lying pair, 5 standing pair.
    qint32 subviewImageStyle() const { return mSubviewImageStyle; }
    void setSubviewImageStyle(qint32 style) { mSubviewImageStyle = style; }
    // Bit (column + 3 x row) set for every covered block.
    qint32 modelPos() const { return mModelPos; }
    void setModelPos(qint32 pos) { mModelPos = pos; }
    // The tile kind: 0 single, 1 pair, 2 standing pair, 3 lying pair.
    qint32 modelSize() const { return mModelSize; }
    void setModelSize(qint32 size) { mModelSize = size; }

private:
    QRectF mFrame;
    qint32 mSubviewImageStyle = -1;
    qint32 mModelPos = 0;
    qint32 mModelSize = 0;
};
