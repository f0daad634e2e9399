/*
 * Reads login and logout answers and keeps the session id in step with them. Both methods first
 * unwrap the nested command through one helper, then reduce its status to 0 for success or pass
 * the status on.
 */
#include "Pellivo.h"

#include "AnswerValue.h"

namespace {

const QString kLoginResp = QStringLiteral("login_resp");

// "Pellivo" / "Command" of a "login_resp" answer; false when the answer has another form.
bool loginCommand(const QVariantMap &answer, QVariantMap *command)
{
    const QVariant root = AnswerValue::get(answer, QStringLiteral("Pellivo"));
    if (!AnswerValue::isMap(root))
        return false;
    const QVariant cmd = AnswerValue::get(root.toMap(), QStringLiteral("Command"));
    if (!AnswerValue::isMap(cmd))
        return false;
    *command = cmd.toMap();
    // The output is already filled when the type does not match, so callers may use it only after
    // true.
    return AnswerValue::string(*command, QStringLiteral("type")) == kLoginResp;
}

bool isSuccess(qint32 status) { return status == 0 || status == 200; }

} // namespace

qint32 Pellivo::getLoginResultFromDictionary(const QVariantMap &answer)
{
    QVariantMap command;
    if (!loginCommand(answer, &command))
        return -1;
    const qint32 status = AnswerValue::int32(command, QStringLiteral("status"));
    // A failed login returns before the session id is touched, so an earlier id remains.
    if (!isSuccess(status))
        return status;
    const QVariantMap response = AnswerValue::map(command, QStringLiteral("Response"));
    mSessionID = AnswerValue::string(response, QStringLiteral("sessionid"));
    // Status 200 is also reported as 0, so callers compare with one value only.
    return 0;
}

qint32 Pellivo::getLogoutResultFromDictionary(const QVariantMap &answer)
{
    QVariantMap command;
    if (!loginCommand(answer, &command))
        return -1;
    // Cleared before the status is read, so even a refused logout drops the id. An answer of
    // another form has already returned and leaves it.
    mSessionID = QString();
    const qint32 status = AnswerValue::int32(command, QStringLiteral("status"));
    return isSuccess(status) ? 0 : status;
}
