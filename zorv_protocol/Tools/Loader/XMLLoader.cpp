/*
 * Turns an answer body into nested dictionaries and passes the parser's refusal, with its reason,
 * to refuseParsedAnswer().
 */
#include "XMLLoader.h"

#include "XMLParser.h"

std::optional<QVariantMap> XMLLoader::parse(const QByteArray &data, QString *error)
{
    QString reason;
    XMLParser parser(&reason);
    std::optional<QVariantMap> dictionary = parser.objectWithData(data);
    if (parser.wasRefused())
        refuseParsedAnswer(reason);
    if (error)
        *error = reason;
    return dictionary;
}
