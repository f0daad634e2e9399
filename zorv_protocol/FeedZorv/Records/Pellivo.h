#pragma once

#include <QString>
#include <QVariantMap>

// The storage session of the XML interface.
struct Pellivo {
    QString mVantorID;
    QString mSessionID;

    // Over the whole XML answer as nested dictionaries: 0 (session id stored) for a "login_resp"
    // with status 0 or 200, the status otherwise, -1 for an answer of another form.
    qint32 getLoginResultFromDictionary(const QVariantMap &answer);
    // Clears the session id whatever the status: 0 for status 0 or 200, else the status; -1 as above.
    qint32 getLogoutResultFromDictionary(const QVariantMap &answer);
};
