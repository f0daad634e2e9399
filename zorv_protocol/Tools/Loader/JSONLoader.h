#pragma once

#include "DataLoader.h"

// Parses the body as JSON; the answer is its top-level object. An answer of more values than the node
// cap ([limits] answerNodes) is refused unread, reported as a time-out.
class JSONLoader : public DataLoader
{
    Q_OBJECT
public:
    static std::shared_ptr<JSONLoader> create() { return createAs<JSONLoader>(); }
    std::optional<QVariantMap> parse(const QByteArray &data, QString *error) override;

protected:
    friend class DataLoader;
    JSONLoader() = default;
};
