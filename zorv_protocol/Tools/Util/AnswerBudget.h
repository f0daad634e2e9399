#pragma once

#include <QString>
#include <QtGlobal>

// The nodes one answer may make the client hold or its reader step over, whatever its shape: every
// value of a JSON answer (object, array, string, number, literal); every element, attribute, run of
// text, reference, comment and processing instruction of an XML answer. Text weighs too: every
// kTextBytesPerNode bytes of it count as one node more (the bytes of a JSON answer's strings, keys
// included, as written; all the bytes of an XML answer, which its reader holds as text while it reads
// them), so that a few long texts cost no more than many nodes. The readers count an answer's nodes
// in one pass over its bytes before they build anything, and refuse it unread once the count passes
// the cap ([limits] answerNodes), so a refused answer costs its bytes and one scan, not the tree it
// would have made.
class AnswerBudget
{
public:
    // About what a node of the tree holds: 64 bytes of text are 128 bytes as a QString.
    static constexpr qint64 kTextBytesPerNode = 64;

    // The cap of the settings.
    AnswerBudget();
    explicit AnswerBudget(qint64 maxNodes) : mMax(maxNodes) {}

    qint64 maxNodes() const { return mMax; }
    // The nodes counted, without the weight of the text.
    qint64 nodes() const { return mNodes; }
    qint64 textBytes() const { return mTextBytes; }
    // The nodes counted with the text's weight: what the cap bounds.
    qint64 weight() const { return mNodes + mTextBytes / kTextBytesPerNode; }

    // Counts n more nodes; false once the count is past the cap.
    bool take(qint64 n = 1)
    {
        mNodes += n;
        return weight() <= mMax;
    }

    // Counts n more bytes of text; false once the count is past the cap.
    bool takeText(qint64 n)
    {
        mTextBytes += n;
        return weight() <= mMax;
    }

    // The reason given for a refused answer.
    QString refusal() const;

private:
    qint64 mMax;
    qint64 mNodes = 0;
    qint64 mTextBytes = 0;
};
