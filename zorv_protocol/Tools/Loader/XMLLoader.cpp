#include "XMLLoader.h"

std::optional<QVariantMap> XMLLoader::parse(const QByteArray &, QString *error)
{
    // The XML reader is not built yet: no dictionary.
    if (error)
        *error = QStringLiteral("no XML reader");
    return std::nullopt;
}
