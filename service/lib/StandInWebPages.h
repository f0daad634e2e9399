#pragma once

#include <QByteArray>
#include <QString>

class StandInServer;

// The client's web pages under the "web" base: the user agreement "/web/ipad/agreement.html", the
// page it links to and the disclaimer "/web/ipad/disclaimer.html", plain HTML in Chinese.
class StandInWebPages
{
public:
    static constexpr const char *kAgreementPath = "/web/ipad/agreement.html";
    static constexpr const char *kPrivacyPath = "/web/ipad/privacy.html";
    static constexpr const char *kDisclaimerPath = "/web/ipad/disclaimer.html";

    static void install(StandInServer &server);
    // The page at that path, empty when there is none.
    static QByteArray page(const QString &path);
};
