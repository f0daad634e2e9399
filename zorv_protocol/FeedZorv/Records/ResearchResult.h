#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// A search-hit record that no answer fills.
struct ResearchResult {
    QString name;
    QString userId;
    QString nodeId;
    QString nickname;
    QString descr;
    QString inherit_tags;
    QString lastUpdateTime;
    qint32 dir_type = 0;

    // Gives nothing, for every input.
    static std::shared_ptr<ResearchResult> createResearchResultFromDictionary(const QVariantMap &hit);
};
