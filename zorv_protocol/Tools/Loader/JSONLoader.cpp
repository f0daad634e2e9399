#include "JSONLoader.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<QVariantMap> JSONLoader::parse(const QByteArray &data, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                   : QStringLiteral("top level is not an object");
        return std::nullopt;
    }
    return doc.object().toVariantMap();
}
