/*
 * Serves three fixed HTML pages from memory. The install method registers one handler for their
 * common directory, and the handler looks the request's path up through page, turning an empty
 * result into a 404. The texts are UTF-8, as both their meta tags and the reply's content type
 * declare, so this source must stay in that encoding.
 */
#include "StandInWebPages.h"

#include "StandInServer.h"

namespace {

// The privacy link is relative, so it resolves only while both pages share one directory in their
// path constants.
const char kAgreement[] = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><title>用户协议</title>
<style>
body { font-family: sans-serif; margin: 32px 48px; color: #444; line-height: 1.7; }
h1 { font-size: 26px; color: #222; }
h2 { font-size: 19px; margin-top: 24px; }
a { color: #2f6fd0; }
</style></head>
<body>
<h1>用户协议</h1>
<p>欢迎使用本云端文件空间。请在注册和使用前仔细阅读本协议。您勾选“同意”并完成注册，即表示您已阅读并接受本协议的全部条款。</p>
<h2>一、账号</h2>
<p>您应使用真实有效的电子邮箱或手机号码注册。账号仅限本人使用，请妥善保管密码；因密码泄露造成的损失由您自行承担。</p>
<h2>二、内容</h2>
<p>您上传、分享和评论的文件与文字应遵守法律法规，不得侵犯他人的合法权益。对违反本协议的内容，服务方有权不予公开或删除。</p>
<h2>三、存储空间</h2>
<p>新用户获得免费存储空间，具体容量以账号页面显示为准。</p>
<h2>四、个人信息</h2>
<p>我们如何收集和使用您的信息，请阅读<a id="privacy" href="privacy.html">隐私政策</a>。</p>
</body></html>
)";

const char kPrivacy[] = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><title>隐私政策</title>
<style>
body { font-family: sans-serif; margin: 32px 48px; color: #444; line-height: 1.7; }
h1 { font-size: 26px; color: #222; }
a { color: #2f6fd0; }
</style></head>
<body>
<h1>隐私政策</h1>
<p>我们只收集提供服务所必需的信息：账号、昵称、您上传的文件及其说明。未经您的同意，我们不会向第三方提供您的个人信息。</p>
<p>您可以随时修改昵称、删除文件或注销账号。</p>
<p><a id="agreement" href="agreement.html">返回用户协议</a></p>
</body></html>
)";

const char kDisclaimer[] = R"(<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><title>免责声明</title>
<style>
body { font-family: sans-serif; margin: 32px 48px; color: #444; line-height: 1.7; }
h1 { font-size: 26px; color: #222; }
</style></head>
<body>
<h1>免责声明</h1>
<p>用户上传、分享和评论的文件与文字由用户自行负责，不代表服务方的观点。</p>
<p>服务方尽力保障数据安全，但对因不可抗力、网络故障或用户自身原因造成的数据丢失不承担责任。请自行备份重要文件。</p>
<p>如您认为某些内容侵犯了您的合法权益，请通过“建议反馈”告知我们，我们将及时处理。</p>
</body></html>
)";

} // namespace

QByteArray StandInWebPages::page(const QString &path)
{
    // Paths are compared whole and with case: "/web/ipad/Agreement.html" finds nothing.
    if (path == QLatin1String(kAgreementPath))
        return QByteArray(kAgreement);
    if (path == QLatin1String(kPrivacyPath))
        return QByteArray(kPrivacy);
    if (path == QLatin1String(kDisclaimerPath))
        return QByteArray(kDisclaimer);
    return {};
}

void StandInWebPages::install(StandInServer &server)
{
    server.route(QStringLiteral("/web/ipad/"), [](const RecordedRequest &r) {
        const QByteArray body = page(r.path);
        // An empty body stands for an unknown path, so a page whose text were empty would be
        // answered with 404 as well.
        if (body.isEmpty())
            return StandInReply::raw("<!DOCTYPE html><html><body>404</body></html>", "text/html; charset=utf-8", 404);
        return StandInReply::raw(body, "text/html; charset=utf-8");
    });
}
