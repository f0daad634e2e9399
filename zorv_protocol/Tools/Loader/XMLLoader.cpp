#include "XMLLoader.h"

#include "XMLParser.h"

std::optional<QVariantMap> XMLLoader::parse(const QByteArray &data, QString *error)
{
    return XMLParser::dictionaryForXMLData(data, error);
}
