/*
 * Maps a service answer code to one centred hint and reports success to the caller.
 */
#include "NameAnswerHint.h"

#include "HintView.h"
#include "ZorvFormat.h"
#include "ZorvUIManager.h"

bool showNameAnswerHint(qint32 code, const QVariant &message, const NameAnswerTexts &texts)
{
    if (code == 0) {
        ZorvUIManager::showHintAtCenter(texts.success, 1.5, HintView::Success);
        return true;
    }
    // The first match wins: 502 is tested before the caller's clashCode, and that before 13, so a
    // clashCode equal to 502 would show the forbidden-words hint.
    if (code == 502)
        ZorvUIManager::showHintAtCenter(zformat(texts.forbiddenFormat, {message}), texts.forbiddenSeconds,
                                        HintView::Failure);
    else if (code == texts.clashCode)
        ZorvUIManager::showHintAtCenter(texts.clash, 1.5, HintView::Failure);
    else if (code == 13)
        ZorvUIManager::showHintAtCenter(zdescription(message), 1.5, HintView::Failure);
    else
        ZorvUIManager::showHintAtCenter(texts.failure, 1.5, HintView::Failure);
    return false;
}
