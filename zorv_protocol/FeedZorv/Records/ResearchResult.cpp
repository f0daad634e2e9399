/*
 * Ignores its argument and gives null for any dictionary.
 */
#include "ResearchResult.h"

std::shared_ptr<ResearchResult> ResearchResult::createResearchResultFromDictionary(const QVariantMap &)
{
    return nullptr;
}
