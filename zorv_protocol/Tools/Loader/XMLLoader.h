#pragma once

#include "DataLoader.h"

// Parses the body as XML into nested dictionaries. An answer the parser refuses unread (past its caps,
// or in another encoding than UTF-8) fails as a timed-out request does, with a warning.
class XMLLoader : public DataLoader
{
    Q_OBJECT
public:
    static std::shared_ptr<XMLLoader> create() { return createAs<XMLLoader>(); }
    std::optional<QVariantMap> parse(const QByteArray &data, QString *error) override;

protected:
    friend class DataLoader;
    XMLLoader() = default;
};
