/*
 * Takes the default cap from the settings and words the refusal.
 */
#include "AnswerBudget.h"

#include "ZorvSettings.h"

AnswerBudget::AnswerBudget() : mMax(ZorvSettings::answerNodes()) {}

QString AnswerBudget::refusal() const
{
    return QStringLiteral("more than %1 nodes in one answer").arg(mMax);
}
