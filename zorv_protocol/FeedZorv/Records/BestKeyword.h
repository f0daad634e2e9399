#pragma once

#include <QStringList>
#include <QVariantMap>
#include <memory>

// The hot search words.
struct BestKeyword {
    QStringList mKeywordList;

    // The whole static answer: "keywords" as sent. Elements that are not text or numbers are left out.
    static std::shared_ptr<BestKeyword> createBestKeywordFromDictionary(const QVariantMap &answer);
};
