/*
 * Collects the hot search words into a string list in the order sent; an empty answer gives null.
 */
#include "BestKeyword.h"

#include "AnswerValue.h"

std::shared_ptr<BestKeyword> BestKeyword::createBestKeywordFromDictionary(const QVariantMap &answer)
{
    if (answer.isEmpty())
        return nullptr;
    auto r = std::make_shared<BestKeyword>();
    const QVariantList words = AnswerValue::list(answer, QStringLiteral("keywords"));
    r->mKeywordList.reserve(words.size());
    for (const QVariant &word : words) {
        const QString text = AnswerValue::string(word);
        // Tests isNull, not isEmpty, so an empty but non-null string would stay in the list.
        if (!text.isNull())
            r->mKeywordList.append(text);
    }
    return r;
}
