#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// The answer of topic creation; always a record.
struct MkFolderRet {
    QString mNodeId;
    QString mUserId;

    static std::shared_ptr<MkFolderRet> createMkFolderRetFromDictionary(const QVariantMap &answer);
};
