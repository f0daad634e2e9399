/*
 * Turns an answer body into a dictionary and passes the reader's refusal, with its reason, to
 * refuseParsedAnswer().
 */
#include "JSONLoader.h"

#include "ZorvJsonReader.h"

std::optional<QVariantMap> JSONLoader::parse(const QByteArray &data, QString *error)
{
    QString reason;
    bool refused = false;
    std::optional<QVariantMap> dictionary = ZorvJsonReader::readObject(data, &reason, &refused);
    if (refused)
        refuseParsedAnswer(reason);
    if (error)
        *error = reason;
    return dictionary;
}
