#include "JSONLoader.h"

#include "ZorvJsonReader.h"

std::optional<QVariantMap> JSONLoader::parse(const QByteArray &data, QString *error)
{
    return ZorvJsonReader::readObject(data, error);
}
