#pragma once

#include <QString>

// String helpers.
class ZorvExtention
{
public:
    // The URL's host in lower case without a leading "www."; null when there is no host.
    static QString getSiteFirstLevelRealmName(const QString &urlText);
};
