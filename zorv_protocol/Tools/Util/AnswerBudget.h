#pragma once

#include <QString>
#include <QtGlobal>

// The nodes one answer may make the client hold or its reader step over, whatever its shape: every
// value of a JSON answer (object, array, string, number, literal); every element, attribute, run of
// text, reference, comment and processing instruction of an XML answer. The
// readers count an answer's nodes in one pass over its bytes before they build anything, and refuse
// it unread once the count passes the cap ([limits] answerNodes), so a refused answer costs its bytes
// and one scan, not the tree it would have made.
class AnswerBudget
{
public:
    // The cap of the settings.
    AnswerBudget();
    explicit AnswerBudget(qint64 maxNodes) : mMax(maxNodes) {}

    qint64 maxNodes() const { return mMax; }
    qint64 nodes() const { return mNodes; }

    // Counts n more nodes; false once the count is past the cap.
    bool take(qint64 n = 1)
    {
        mNodes += n;
        return mNodes <= mMax;
    }

    // The reason given for a refused answer.
    QString refusal() const;

private:
    qint64 mMax;
    qint64 mNodes = 0;
};
