#pragma once

#include "DataLoader.h"

// Parses the body as JSON; the answer is its top-level object.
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
