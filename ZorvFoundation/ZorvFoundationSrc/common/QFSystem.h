#pragma once

#include <QString>
#include <memory>

struct User;
class QFSystemLog;

// The signed-in user, the sign-in status and the newest version named at sign-in, for the whole
// process; the device test; and the redirection of standard output and error into the log file.
class QFSystem
{
public:
    ~QFSystem();

    // Opens "log.txt" in the data folder (owner-only, kept across runs, rotated to "log.txt.1"
    // past kLogFileCap) and sends standard output and standard error into it. Lines are cleaned
    // of URL queries, cookies, passwords and digests on the way.
    void redirectSystemLog();
    // Sends one descriptor into the log; redirectSystemLog() does 1 and 2.
    void redirectSTD(int fd);

    static QFSystem *currentSystem();

    // Forgets the user and the newest version; the status stays.
    static void logout();
    static QString getNewVersionString();
    // Keeps the stored string when the new one is equal as text.
    static void setNewVersionString(const QString &version);
    static std::shared_ptr<User> getUser();
    // The same record again changes nothing; a record sets status 1; null forgets the user.
    static void setUser(const std::shared_ptr<User> &user);
    // A user is signed in exactly while a record is stored.
    static bool isLoged();
    // 0 signed out, 1 signed in, 2 sign-in under way.
    static void setLoginStatus(qint32 status);
    static qint32 loginStatus();
    static bool inLogging();
    static bool isIpadDevice();
    // YES for "iPad" and "iPad Simulator".
    static bool isIpadModel(const QString &model);
    // The model this program presents itself as.
    static QString deviceModel();

    static QString logFilePath();
    static QString cleanLogLine(const QString &line);
    static constexpr qint64 kLogFileCap = 4 * 1024 * 1024;

private:
    QFSystem() = default;
    friend struct std::default_delete<QFSystem>;

    std::shared_ptr<QFSystemLog> mSystemLogHandle;
};
