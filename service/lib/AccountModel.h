#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QXmlStreamAttributes>
#include <functional>
#include <optional>

#include "StandInServer.h"
#include "ZorvServiceCodes.h"

// The stand-in's accounts and their sessions: the account sign-in, the storage quota, the XML
// storage session and sign-out. Who acts is decided from the session cookies, never from a user id
// that a request names. Install it on a server that it outlives.
class AccountModel
{
public:
    struct Account {
        QString userId;   // decimal digits
        QString account;  // what the user types to sign in
        QString password;
        QString passwordDigest; // a registered account: the double MD5 it sent, its password unknown
        QString nickName;
        QString userName; // may be empty: the client then shows the number
        QString userNewNo;
        QString sex;
        quint64 maxStorage = 0;
        quint64 usedStorage = 0;
        bool locked = false;
    };
    struct Session {
        QString userId;
        QString sessionId;      // the account session ("clientsessionid", "sessionid")
        QString jumpKey;
        QString loginCookie;    // "vantorid", handed out with the quota
        QString storageSession; // set by the XML sign-in
    };

    // A command of the XML interface: <Pellivo><Command type="..."><Request .../> (with a <node .../>).
    struct XmlCommand {
        QString type;
        QXmlStreamAttributes request;
        QXmlStreamAttributes node;
        bool ok = false; // well formed, with a type
    };

    // Refusal statuses of the account sign-in ("blogresult").
    static constexpr int kWrongPassword = 2;
    static constexpr int kNoSuchAccount = 4;
    static constexpr int kLocked = 6;
    // Service codes.
    static constexpr int kNewerVersion = 1001;
    static constexpr int kUpgradeRequired = 1002;
    static constexpr int kSessionError = ZorvServiceCode::SessionError;
    // Status of a refused XML storage sign-in.
    static constexpr int kStorageRefused = 5;

    AccountModel();

    // Reads "accounts" and "client" of a fixture file (accounts.json). False with a reason on failure.
    bool loadFixture(const QString &path, QString *error = nullptr);
    void addAccount(const Account &account);
    // Removes the account and ends its sessions.
    void removeAccount(const QString &userId);
    std::optional<Account> account(const QString &userId) const;
    QList<Account> accounts() const;

    // Versions the sign-in compares with the "clientversion" cookie: below minimum gives 1002, below
    // latest 1001 (signed in). Empty versions turn the check off.
    void setClientVersions(const QString &latest, const QString &minimum, const QString &downloadUrl);

    // The user id of the session that the request's cookies name ("userid", "clientsessionid",
    // "jumpkey" and, once handed out, "vantorid"); a null QString when they name none.
    QString actingUserId(const RecordedRequest &request) const;
    std::optional<Session> session(const QString &sessionId) const;
    QList<Session> sessions() const;

    // "/userInfo/sec2login", "/userInfo/getUserStorage", "/xml", "/account/unregister".
    void install(StandInServer &server);
    // Answers the XML commands other than "login_req" and "logout_req" (streaming...).
    void setOtherXmlHandler(std::function<StandInReply(const RecordedRequest &, const QString &type)> handler);

    static XmlCommand readXmlCommand(const QByteArray &body);
    static QString passwordDigest(const QString &password); // lowercase hex MD5 of the hex MD5
    // -1, 0 or 1 for dotted decimal versions ("1.10.0.2").
    static int compareVersions(const QString &a, const QString &b);

    StandInReply signIn(const RecordedRequest &request);
    StandInReply storage(const RecordedRequest &request);
    StandInReply xml(const RecordedRequest &request);
    StandInReply signOut(const RecordedRequest &request);

private:
    QString actingUserIdLocked(const RecordedRequest &request, bool checkLoginCookie = true) const;

    mutable QMutex mMutex;
    QHash<QString, Account> mAccounts;    // by user id
    QHash<QString, Session> mSessions;    // by account session id
    QString mLatestVersion;
    QString mMinimumVersion;
    QString mDownloadUrl;
    std::function<StandInReply(const RecordedRequest &, const QString &)> mOtherXml;
};
