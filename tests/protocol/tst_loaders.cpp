/*
 * Runs the JSON, XML and stream loaders, and the FeedZorv calls that rest on them, against HTTP
 * servers on this machine and checks both ends of each exchange. A test sets up a route or a
 * fault, starts a load with an observer and lets the event loop run until the observer is called;
 * then it compares what the server recorded with what the observer was told. FeedZorv is a
 * singleton and the service fixture lives for the whole run, so sign-in state, faults, recorded
 * requests and the time scale are reset before each test. Tests that must prove silence wait for
 * the late answer or a barrier request before they look again.
 */
#include "AnswerShapes.h"
#include "Barrier.h"
#include "DataLoader.h"
#include "FeedZorv.h"
#include "File.h"
#include "FileList.h"
#include "JSONLoader.h"
#include "LogCapture.h"
#include "ServiceFixture.h"
#include "URLLoader.h"
#include "XMLLoader.h"
#include "XmlEncodings.h"
#include "ZorvTimeScale.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <thread>
#include <QtTest>

namespace {

// Holds one loadURLRet call by value, so a test can examine it after the callback has returned. Of
// the headers it keeps just whether they were given, and dict stays empty when the loader
// delivered no dictionary.
struct Report {
    qint32 code;
    bool hadHeaders;
    QByteArray body;
    std::optional<QVariantMap> dict;
};

// Appends each report instead of overwriting the last one, so a load that reports twice shows up
// as a list of size 2. Tests declare it before the loader; locals are destroyed in reverse order,
// so it outlives the test's own loader pointer.
class Recorder : public DataLoaderObserver
{
public:
    QList<Report> reports;
    void loadURLRet(qint32 code, const std::optional<ZorvHttpHeaders> &headers, const QByteArray &data,
                    const std::optional<QVariantMap> &dictionary, const std::shared_ptr<void> &) override
    {
        reports.append({code, headers.has_value(), data, dictionary});
    }
};

// Collects the codes as a list, so a test can tell no callback, one callback and a repeated one
// apart.
class IpObserver : public UserListener
{
public:
    QList<qint32> codes;
    void checkIPRet(qint32 retCode, void *) override { codes << retCode; }
};

// Records the user id passed with each session error, which lets a test check both that the
// listener was told and for whom.
class SessionSpy : public SessionListener
{
public:
    QStringList users;
    void onSessionIdError(const QString &userId) override { users << userId; }
};

// Keeps the whole series of upload totals, not just the last, because the stream test checks that
// progress does not run backwards. Errors are counted, so a cancelled load can be shown to have
// raised none.
class StreamObserver : public URLLoaderObserver
{
public:
    int status = 0;
    QList<qint64> totals;
    bool completed = false;
    int errors = 0;
    void onResponse(const URLResponse &r, URLLoader *) override { status = r.status; }
    void onSendedData(qint64, qint64 total, URLLoader *) override { totals << total; }
    void onCompleted(URLLoader *) override { completed = true; }
    void onError(int, URLLoader *) override { ++errors; }
};

QVariantMap ok() { return {{"rtn", 0}}; }

// Answers every request on its port with one answer: a head announcing `announced` bytes (-1: a
// chunked body), then `sent` bytes of body in pieces of 1,000.
class RawAnswerHost : public QTcpServer
{
public:
    RawAnswerHost(qint64 announced, qint64 sent)
    {
        // Port 0 lets the system pick a free port; url() later reads the chosen one through
        // serverPort(), so it gives a usable address only after this call.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this, announced, sent] {
            QTcpSocket *socket = nextPendingConnection();
            // The request head may arrive in several readyRead signals, so the bytes are gathered
            // in a buffer that the lambda shares between its calls.
            auto head = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, head, announced, sent] {
                *head += socket->readAll();
                // A blank line ends an HTTP request head. Answering before it has arrived would
                // mean replying to half a request.
                if (!head->contains("\r\n\r\n"))
                    return;
                QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
                answer += announced >= 0 ? "Content-Length: " + QByteArray::number(announced) + "\r\n\r\n"
                                         : QByteArray("Transfer-Encoding: chunked\r\n\r\n");
                // With sent = 4097 this makes four pieces of 1,000 bytes and one of 97. In a
                // chunked body each piece is preceded by its size in hexadecimal, here 3e8 four
                // times and then 61.
                for (qint64 at = 0; at < sent; at += 1000) {
                    const QByteArray piece(int(qMin<qint64>(1000, sent - at)), 'x');
                    answer += announced >= 0 ? piece : QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
                }
                // A chunk of size zero ends a chunked body; without it the client would go on
                // waiting for more.
                if (announced < 0)
                    answer += "0\r\n\r\n";
                // The socket stays open after the write. When 10,000,000,000 bytes are announced
                // and none sent, the client therefore sees a valid head and then silence, not a
                // closed connection.
                socket->write(answer);
            });
        });
    }
    QString url(const QString &pathAndQuery) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(pathAndQuery);
    }
};

} // namespace

// Qt Test calls the private slots: initTestCase once, then init before each test function and
// before each row of a data-driven one. A slot whose name ends in _data fills the table for the
// test of the same name, and QFETCH reads the columns by name and type.
class TestLoaders : public QObject
{
    Q_OBJECT
    std::unique_ptr<ServiceFixture> fx;

    // FeedZorv is shared by the whole process, so all four values set by signIn have to be cleared
    // here; one left behind would add a cookie to the requests of the next test.
    void signOut() { FeedZorv::instance()->setUserId(QString(), QString()); FeedZorv::instance()->setCookie(QString()); FeedZorv::instance()->setJumpKey(QString()); }
    void signIn()
    {
        FeedZorv::instance()->setUserId("1001", "sess-1");
        FeedZorv::instance()->setCookie("vc-77");
        FeedZorv::instance()->setJumpKey("jk-9");
    }

    // A refused answer: reported as a time-out with nothing of the answer, and one warning that names
    // the path and `why` but leaves out the query (`hidden`: words of it).
    static void verifyRefused(const Report &r, const LogCapture &log, const QString &path, const QString &why,
                              const QStringList &hidden)
    {
        // A failing QCOMPARE or QVERIFY returns from this helper alone, not from the test that
        // called it. Callers therefore make it their last statement.
        QCOMPARE(r.code, DataLoader::kTimeOutCode);
        QVERIFY(!r.hadHeaders);
        QVERIFY(r.body.isEmpty());
        QVERIFY(!r.dict);
        const QStringList warnings = log.linesWith({"answer refused"});
        // The count is checked before first() is used, since first() on an empty list is not
        // allowed.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(path) && warnings.first().contains(why), qPrintable(warnings.first()));
        QVERIFY(log.linesWith(hidden).isEmpty());
    }

    // Starts a JSON load of `url` that reports to `rec`; the loader, kept by the caller.
    static std::shared_ptr<JSONLoader> startLoad(const QString &url, Recorder *rec)
    {
        auto loader = JSONLoader::create();
        loader->setURL(url);
        loader->setObserver(rec);
        loader->load();
        return loader;
    }

    // Performs one complete GET and returns the request as the server saw it. If no report comes
    // within 5 seconds, or no new request reached the server, the result is an empty
    // RecordedRequest, on which the callers' comparisons fail.
    RecordedRequest runGet(const QString &path, const LoaderArgs &args = {}, const LoaderCookies &cookies = {})
    {
        Recorder rec;
        auto loader = JSONLoader::create();
        loader->setURL(fx->url(path) + "?onlyjson=1");
        loader->setObserver(&rec);
        for (const auto &[k, v] : args)
            loader->addArg(k, v);
        for (auto it = cookies.begin(); it != cookies.end(); ++it)
            loader->addCookie(it.key(), it.value());
        // Taken before the load so that a request left over from an earlier call in the same test
        // is not mistaken for this one.
        const int before = fx->server.requestCount();
        loader->load();
        // The test gives up its pointer while the load is still running and yet expects the report
        // below, so a started load must keep itself alive until it has reported.
        loader.reset();
        if (!QTest::qWaitFor([&] { return !rec.reports.isEmpty(); }, 5000))
            return RecordedRequest();
        return fx->server.requestCount() > before ? fx->server.lastRequest() : RecordedRequest();
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<ServiceFixture>();
        fx->server.route("/ok", [](const RecordedRequest &) { return StandInReply::json(ok()); });
        fx->server.route("/userInfo/checkIp", [](const RecordedRequest &) { return StandInReply::json(ok()); });
    }
    // Routes are not reset here. Several tests replace the answer of /userInfo/checkIp, so a test
    // that depends on a particular answer there has to set the route itself. Clearing the recorded
    // requests is what lets tests compare request counts with fixed numbers such as 1 or 2.
    void init()
    {
        fx->server.clearFaults();
        fx->server.clearRequests();
        signOut();
        ZorvTimeScale::setFactor(1);
    }

    void cookiesBeforeSignIn()
    {
        const RecordedRequest r = runGet("/ok");
        QCOMPARE(r.method, QStringLiteral("GET"));
        QStringList names = r.cookies.keys();
        names.sort();
        // The whole sorted list is compared, so an additional cookie fails the test just as a
        // missing one does. In particular none of the four sign-in cookies may appear yet.
        QCOMPARE(names, (QStringList{"clientoperationid", "clienttype", "clientversion", "peerid"}));
        QCOMPARE(r.cookies.value("clientoperationid"), QStringLiteral("16"));
        QCOMPARE(r.cookies.value("clientversion"), QStringLiteral("1.7.1.6"));
        QCOMPARE(r.cookies.value("clienttype"), QStringLiteral("ipad"));
    }

    void cookiesAfterSignInReplaceTheCallers()
    {
        signIn();
        // The caller offers userid 666 while user 1001 is signed in. The signed-in value must win,
        // while a name the loader does not set itself, such as extra, passes through.
        const RecordedRequest r = runGet("/ok", {}, {{"userid", "666"}, {"extra", "x1"}});
        QCOMPARE(r.cookies.value("vantorid"), QStringLiteral("vc-77"));
        QCOMPARE(r.cookies.value("userid"), QStringLiteral("1001"));
        QCOMPARE(r.cookies.value("clientsessionid"), QStringLiteral("sess-1"));
        QCOMPARE(r.cookies.value("jumpkey"), QStringLiteral("jk-9"));
        QCOMPARE(r.cookies.value("extra"), QStringLiteral("x1"));
        QVERIFY(r.cookies.contains("peerid"));

        signOut();
        // Signed out there is no value to replace the caller's userid, and it must still not be
        // sent: a caller cannot supply an identity of its own.
        const RecordedRequest anon = runGet("/ok", {}, {{"userid", "666"}});
        QVERIFY(!anon.cookies.contains("userid"));
    }

    void cookieHeaderFormAndInvalidValues()
    {
        signIn();
        FeedZorv::instance()->setJumpKey("bad;value");
        // Cookies with a value that does not fit the header are left out whole, not escaped or
        // cut. A semicolon would begin another cookie and a line break another header, so neither
        // may reach the wire, whether the value comes from FeedZorv or from the caller.
        const RecordedRequest r = runGet("/ok", {}, {{"spaced", "a b"}, {"crlf", "x\r\ny"}});
        QVERIFY(!r.cookies.contains("jumpkey"));
        QVERIFY(!r.cookies.contains("spaced"));
        QVERIFY(!r.cookies.contains("crlf"));
        QVERIFY(r.header("Cookie").contains("; "));
        QVERIFY(!r.header("Cookie").contains("bad"));
    }

    void sessionCookiesOnlyForTrustedHosts()
    {
        signIn();
        // "localhost" names the same stand-in, but is not a configured endpoint.
        Recorder rec;
        auto loader = JSONLoader::create();
        loader->setURL(QStringLiteral("http://localhost:%1/ok?onlyjson=1").arg(fx->server.port()));
        loader->setObserver(&rec);
        // A cookie added by the caller is subject to the host rule as well: sessionid is held back
        // below together with those that FeedZorv supplies.
        loader->addCookie("sessionid", "secret");
        loader->load();
        QTRY_COMPARE(rec.reports.size(), 1);
        const RecordedRequest r = fx->server.lastRequest();
        for (const char *name : {"vantorid", "userid", "clientsessionid", "jumpkey", "peerid", "sessionid"})
            QVERIFY2(!r.cookies.contains(name), name);
        // General client cookies still go to a host that is not configured, so the request is not
        // stripped of all cookies, just of those that identify the user or the device.
        QCOMPARE(r.cookies.value("clienttype"), QStringLiteral("ipad"));

        // The same address is loaded again with its origin, scheme and port included, in the
        // setting. A load started after the change sends the user id, so the list takes effect
        // without a restart.
        fx->env.setSetting("service/trustedHosts", QStringLiteral("http://localhost:%1").arg(fx->server.port()));
        Recorder rec2;
        auto again = startLoad(QStringLiteral("http://localhost:%1/ok?onlyjson=1").arg(fx->server.port()), &rec2);
        QTRY_COMPARE(rec2.reports.size(), 1);
        QCOMPARE(fx->server.lastRequest().cookies.value("userid"), QStringLiteral("1001"));
        fx->env.setSetting("service/trustedHosts", "");
    }

    void headersPerKind()
    {
        signIn();
        const RecordedRequest get = runGet("/ok");
        QList<QByteArray> names = get.headerNames();
        std::sort(names.begin(), names.end());
        // Names are sorted and compared as a complete list, so any header that the network layer
        // adds by itself to a GET makes this fail.
        QCOMPARE(names, (QList<QByteArray>{"cookie", "host", "referer"}));
        // The referer is the server's base address with a slash, not the address of the request,
        // so neither path nor query appears in it.
        QCOMPARE(get.header("Referer"), (fx->server.baseUrl() + "/").toUtf8());

        Recorder rec;
        auto post = JSONLoader::create();
        post->setURL(fx->url("/ok") + "?onlyjson=1");
        post->setObserver(&rec);
        post->setMContent("a=1&b=2");
        post->loadByPost();
        QTRY_COMPARE(rec.reports.size(), 1);
        const RecordedRequest p = fx->server.lastRequest();
        QCOMPARE(p.method, QStringLiteral("POST"));
        names = p.headerNames();
        std::sort(names.begin(), names.end());
        // Compared with the GET above, a POST adds accept-encoding, content-length, content-type
        // and user-agent.
        QCOMPARE(names, (QList<QByteArray>{"accept-encoding", "content-length", "content-type", "cookie", "host",
                                            "referer", "user-agent"}));
        QCOMPARE(p.header("User-Agent"), QByteArray("Mozilla/4.0"));
        QVERIFY(p.hasHeader("Accept-Encoding"));
        QCOMPARE(p.header("Accept-Encoding"), QByteArray(""));
        QCOMPARE(p.header("Content-Length"), QByteArray("7"));
        QCOMPARE(p.body, QByteArray("a=1&b=2"));
        QCOMPARE(p.cookies.value("userid"), QStringLiteral("1001"));

        // An XML envelope: the bytes before the terminating zero, sent as text/xml.
        Recorder rec3;
        auto xml = JSONLoader::create();
        xml->setURL(fx->url("/ok") + "?encrypt=0");
        xml->setObserver(&rec3);
        // The length is passed explicitly because the literal holds a zero byte at which the plain
        // constructor would stop. The 11 bytes are 4 for the element, 2 for the line break, 1 zero
        // and 4 for the tail; just the first 6 may be sent.
        xml->loadWithContent(QByteArray("<x/>\r\n\0tail", 11));
        QTRY_COMPARE(rec3.reports.size(), 1);
        QCOMPARE(fx->server.lastRequest().body, QByteArray("<x/>\r\n"));
        QVERIFY(fx->server.lastRequest().header("Content-Type").startsWith("text/xml"));
    }

    void streamPostHeadersCookiesAndProgress()
    {
        signIn();
        QByteArray payload(300 * 1024, 'z');
        // QBuffer keeps a pointer to payload and the loader reads from the buffer while sending,
        // so both are declared before the loader and stay alive until the upload has completed.
        QBuffer buffer(&payload);
        buffer.open(QIODevice::ReadOnly);
        StreamObserver obs;
        auto loader = URLLoader::create();
        loader->loadURLByPost(fx->url("/ok") + "?x=1", &buffer, qint32(payload.size()), {}, {{"transfer", "t1"}}, &obs);
        QTRY_VERIFY(obs.completed);
        const RecordedRequest r = fx->server.lastRequest();
        QList<QByteArray> names = r.headerNames();
        std::sort(names.begin(), names.end());
        // The stream loader has a header set of its own: unlike the JSON POST it sends no
        // user-agent, content-type or accept-encoding, and it asks for a kept connection.
        QCOMPARE(names, (QList<QByteArray>{"connection", "content-length", "cookie", "host", "referer"}));
        QCOMPARE(r.header("Connection"), QByteArray("Keep-alive"));
        QCOMPARE(r.body.size(), payload.size());
        QStringList cookieNames = r.cookies.keys();
        cookieNames.sort();
        // The cookie set differs from the JSON loader's too. Even with a user signed in, userid,
        // peerid and clientversion are absent here, while the caller's transfer cookie is sent.
        QCOMPARE(cookieNames, (QStringList{"clientoperationid", "clientsessionid", "clienttype", "jumpkey", "transfer",
                                           "vantorid"}));
        QVERIFY(!obs.totals.isEmpty());
        // Progress reports carry the running total, so the last one must equal the body size, 300
        // * 1024 = 307,200 bytes. Equal neighbours are accepted by is_sorted; a falling total is
        // not.
        QCOMPARE(obs.totals.last(), qint64(payload.size()));
        QVERIFY(std::is_sorted(obs.totals.begin(), obs.totals.end()));
    }

    void argumentEncoding()
    {
        // Covers a reserved character in a value, one in a key, text outside ASCII, a null string
        // and a number. The null argument must vanish from the query altogether, name included.
        const RecordedRequest r = runGet("/ok", {{"path", "a b/c"}, {"protocal=", ""}, {"name", "照片"},
                                                 {"absent", QString()}, {"n", 42}});
        QVERIFY2(r.rawQuery.contains("&path=a%20b%2Fc"), qPrintable(r.rawQuery));
        // Keys are encoded like values: the equals sign inside the key becomes %3D and so cannot
        // be taken for the separator that follows it.
        QVERIFY2(r.rawQuery.contains("&protocal%3D="), qPrintable(r.rawQuery));
        // Each of the two characters is three bytes in UTF-8, and each byte is percent-encoded,
        // which gives six escapes.
        QVERIFY2(r.rawQuery.contains("&name=%E7%85%A7%E7%89%87"), qPrintable(r.rawQuery));
        QVERIFY(!r.rawQuery.contains("absent"));
        QVERIFY(r.rawQuery.startsWith("onlyjson=1&"));
        QCOMPARE(r.query.value("n"), QStringLiteral("42"));
        QCOMPARE(r.query.value("name"), QStringLiteral("照片"));

        // Each argument is preceded by an ampersand, even directly after the question mark, hence
        // the ?&a= in the expected text. With no arguments the address comes back unchanged, and a
        // null address stays null.
        QCOMPARE(URLLoader::addArgsToURL("http://h/register?", {{"a", "!*'();:@&=+$,/?%#[]"}}),
                 QStringLiteral("http://h/register?&a=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"));
        QCOMPARE(URLLoader::addArgsToURL("http://h/x?", {}), QStringLiteral("http://h/x?"));
        QVERIFY(URLLoader::addArgsToURL(QString(), {{"a", "b"}}).isNull());
    }

    // Nothing is loaded here; the test reads back what the loader stored. A repeated key keeps a
    // single entry with the newer value, while an argument with a null key and a cookie with a
    // null value are dropped on entry.
    void secondValueForAKeyReplacesTheFirst()
    {
        auto loader = DataLoader::create();
        loader->addArg("k", "1");
        loader->addArg("k", "2");
        loader->addArg(QString(), "x");
        loader->addCookie("c", QString());
        QCOMPARE(loader->args().size(), 1);
        QCOMPARE(loader->args().first().second.toString(), QStringLiteral("2"));
        QVERIFY(loader->cookies().isEmpty());
    }

    void handlerCodeRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("expected");
        QTest::newRow("rtn") << QByteArray(R"({"rtn":0,"data":{}})") << 200 << 0;
        QTest::newRow("result") << QByteArray(R"({"result":7})") << 200 << 7;
        // When both fields are present rtn is taken and result ignored, here 3 and not 9. The null
        // row further down shows that an rtn without a value does not count as present.
        QTest::newRow("rtn before result") << QByteArray(R"({"rtn":3,"result":9})") << 200 << 3;
        // A code sent as text is read from its leading digits, so 12abc gives 12 and not an error.
        QTest::newRow("string code") << QByteArray(R"({"rtn":"12abc"})") << 200 << 12;
        QTest::newRow("null rtn falls to result") << QByteArray(R"({"rtn":null,"result":5})") << 200 << 5;
        // An object with neither field counts as success, 0, whereas a body that is not a JSON
        // object gives -1.
        QTest::newRow("neither") << QByteArray(R"({"data":1})") << 200 << 0;
        QTest::newRow("not json") << QByteArray("<html>oops</html>") << 200 << -1;
        QTest::newRow("json array") << QByteArray("[1,2]") << 200 << -1;
        QTest::newRow("500 with json") << QByteArray(R"({"rtn":500})") << 500 << 500;
        // This row separates the two sources of a code: the handler reports 4 from the body, not
        // the HTTP status 404. The row before it cannot show this, as both numbers are 500.
        QTest::newRow("404 with json") << QByteArray(R"({"result":4})") << 404 << 4;
    }
    void handlerCodeRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, expected);
        // The values are captured by copy because the route stays registered in the fixture after
        // this function has returned.
        fx->server.route("/userInfo/checkIp", [=](const RecordedRequest &) {
            return StandInReply::raw(body, "application/json", status);
        });
        IpObserver obs;
        QCOMPARE(FeedZorv::instance()->checkIP(nullptr, &obs), 0);
        QTRY_COMPARE(obs.codes.size(), 1);
        QCOMPARE(obs.codes.first(), expected);
        // The barrier must find exactly the one request of this test. The list of codes is then
        // read a second time, so a late second callback would be noticed.
        QCOMPARE(barrierRequest(*fx), 1);
        QCOMPARE(obs.codes.size(), 1);
    }

    void statusIsNotExaminedByTheLoader()
    {
        fx->server.setFault("/ok", {StandInFault::Status500}, 1);
        Recorder rec;
        auto loader = startLoad(fx->url("/ok") + "?onlyjson=1", &rec);
        QTRY_COMPARE(rec.reports.size(), 1);
        // The code given by the loader is 200 although the server answered with status 500. Here
        // 200 says that an answer arrived; the service's own verdict, 500, has to be read from rtn
        // in the dictionary.
        QCOMPARE(rec.reports.first().code, 200);
        QVERIFY(rec.reports.first().dict.has_value());
        QCOMPARE(rec.reports.first().dict->value("rtn").toInt(), 500);
    }

    void transportFailures_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("drop") << int(StandInFault::Drop);
        QTest::newRow("truncated") << int(StandInFault::Truncated);
    }
    void transportFailures()
    {
        QFETCH(int, fault);
        // Every time: a GET that fails on a kept connection is sent once more on a fresh one.
        fx->server.setFault("/ok", {StandInFault::Kind(fault)});
        Recorder rec;
        auto loader = startLoad(fx->url("/ok") + "?onlyjson=1", &rec);
        QTRY_COMPARE(rec.reports.size(), 1);
        fx->server.clearFaults();
        const qint32 code = rec.reports.first().code;
        // Transport errors lie at -1000 or below, which keeps them apart from the time-out code
        // -100 and from the -1 for an unreadable body.
        QVERIFY2(code <= -1000, qPrintable(QString::number(code)));
        QVERIFY(!rec.reports.first().dict);
        const int sent = fx->server.requestCount(); // a dropped GET may have been sent once more
        QCOMPARE(barrierRequest(*fx), sent);
        QCOMPARE(rec.reports.size(), 1);
    }

    // An answer longer than the cap ([limits] answerBytes, 4,096 here) fails as a time-out does, as soon
    // as its length is known or its bytes pass the cap, with a warning that leaves the query out.
    void answersPastTheCapFailLikeATimeOut_data()
    {
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<qint64>("sent");
        QTest::addColumn<bool>("refused");
        // The cap is inclusive: 4,096 bytes pass and 4,097 are refused.
        QTest::newRow("at the cap") << qint64(4096) << qint64(4096) << false;
        QTest::newRow("one byte past the cap") << qint64(4097) << qint64(4097) << true;
        // No body byte is sent in this row, so the refusal has to come from the announced length
        // alone. The number exceeds 32 bits, which is why the columns are qint64.
        QTest::newRow("announced far past the cap, before its body") << qint64(10000000000) << qint64(0) << true;
        QTest::newRow("chunked, at the cap") << qint64(-1) << qint64(4096) << false;
        // A chunked answer announces no length, so the loader can find out that it is too long
        // just by counting the bytes that arrive.
        QTest::newRow("chunked, one byte past the cap") << qint64(-1) << qint64(4097) << true;
    }
    void answersPastTheCapFailLikeATimeOut()
    {
        QFETCH(qint64, announced);
        QFETCH(qint64, sent);
        QFETCH(bool, refused);
        fx->env.setSetting("limits/answerBytes", "4096");
        // A failed check returns from the middle of the test. The guard resets the setting on that
        // path too, since the fixture is shared with the tests that follow.
        const auto restore = qScopeGuard([&] { fx->env.setSetting("limits/answerBytes", ""); });
        RawAnswerHost host(announced, sent);
        // Installed before the load starts, so that a warning given at once is caught as well.
        LogCapture log;
        Recorder rec;
        // The time-out stays 36 s: a refusal comes long before it.
        auto loader = startLoad(host.url("/big?onlyjson=1&sessionid=s3cr3t"), &rec);
        // By default QTRY_COMPARE gives up after 5 seconds. A report that came from the 36 s
        // time-out would be too late to pass as a refusal, although both carry the same code.
        QTRY_COMPARE(rec.reports.size(), 1);
        const Report r = rec.reports.first();
        const QStringList warnings = log.linesWith({"answer refused"});
        if (!refused) {
            QCOMPARE(r.code, 200);
            QCOMPARE(r.body.size(), 4096);
            QVERIFY(warnings.isEmpty());
            return;
        }
        verifyRefused(r, log, "/big", "bytes", {"s3cr3t", "onlyjson"});
    }

    // An XML answer the parser refuses unread (an element past the attribute cap, an internal subset,
    // another encoding than UTF-8) fails as a timed-out request does, soon, with one warning that
    // leaves the query out; UTF-8 answers within the caps are read as before.
    void xmlAnswersPastTheCapsFailLikeATimeOut_data()
    {
        using namespace XmlEncodings;
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("refused");
        const QByteArray login = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Pellivo version=\"1.0\">"
                                 "<Command type=\"login_resp\" status=\"0\"><Response sessionid=\"S\"/></Command></Pellivo>";
        QTest::newRow("UTF-8 login answer") << login << false;
        QTest::newRow("UTF-8 login answer after a byte order mark") << QByteArray("\xEF\xBB\xBF" + login) << false;
        // The attribute cap is inclusive as well: an element with 256 attributes is read and one
        // with 257 is refused. The row with 100,000 shows that far larger counts take the same way
        // out.
        QTest::newRow("UTF-8, 256 attributes") << elementOf(256).toUtf8() << false;
        QTest::newRow("UTF-8, 257 attributes") << elementOf(257).toUtf8() << true;
        QTest::newRow("UTF-8, 100,000 attributes") << elementOf(100000).toUtf8() << true;
        QTest::newRow("UTF-8, an internal subset") << internalSubset(1).toUtf8() << true;
        // Each UTF-16 case is expected to be refused, whatever its content, because the encoding
        // alone decides.
        for (const Case &c : utf16Cases())
            QTest::newRow(c.name.constData()) << c.bytes << true;
    }
    void xmlAnswersPastTheCapsFailLikeATimeOut()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, refused);
        fx->server.route("/xml", [answer](const RecordedRequest &) { return StandInReply::raw(answer, "text/xml"); });
        LogCapture log;
        Recorder rec;
        auto loader = XMLLoader::create();
        loader->setURL(fx->url("/xml") + "?encrypt=0&sessionid=s3cr3t");
        loader->setObserver(&rec);
        loader->load();
        // The time-out stays 36 s: a refusal comes long before it.
        QTRY_COMPARE(rec.reports.size(), 1);
        const Report r = rec.reports.first();
        const QStringList warnings = log.linesWith({"answer refused"});
        if (!refused) {
            QCOMPARE(r.code, 200);
            QVERIFY(r.dict);
            QVERIFY(warnings.isEmpty());
            return;
        }
        verifyRefused(r, log, "/xml", "", {"s3cr3t", "encrypt"});
    }

    // A JSON answer after a byte order mark gives the answer it gives without one; an answer nested
    // deeper than 512 levels, its top object included, fails as a timed-out request does, soon, with
    // one warning that leaves the query out.
    void jsonAnswersPastTheDepthFailLikeATimeOut_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("plain"); // the answer without a byte order mark
        QTest::addColumn<bool>("refused");
        const QByteArray bom = "\xEF\xBB\xBF";
        const QByteArray list = "{\"rtn\":0,\"data\":{\"nodes\":[{\"nodeId\":\"7\",\"name\":\"a\xC3\xA9\"},"
                                "{\"nodeId\":\"8\",\"size\":1.5e3}]}}";
        // The top object counts as the first level, so 511 arrays inside it make 512, the deepest
        // answer accepted. One more array, as in the next line, makes 513 and is refused.
        const QByteArray levels512 = "{\"rtn\":0,\"a\":" + QByteArray(511, '[') + QByteArray(511, ']') + "}";
        const QByteArray levels513 = "{\"rtn\":0,\"a\":" + QByteArray(512, '[') + QByteArray(512, ']') + "}";
        QTest::newRow("an answer") << list << list << false;
        QTest::newRow("an answer after a byte order mark") << bom + list << list << false;
        QTest::newRow("512 levels") << levels512 << levels512 << false;
        QTest::newRow("512 levels after a byte order mark") << bom + levels512 << levels512 << false;
        QTest::newRow("513 levels") << levels513 << QByteArray() << true;
        QTest::newRow("513 levels after a byte order mark") << bom + levels513 << QByteArray() << true;
        // Repeating the block leaves a closing bracket directly before an opening one at each of
        // the 449 joins and nowhere else, so the replacement inserts exactly the missing commas.
        // The result is valid JSON that reaches 1,002 levels: the object, the list and 1,000
        // arrays.
        QTest::newRow("450 arrays 1,000 deep")
            << "{\"list\":[" + (QByteArray(1000, '[') + QByteArray(1000, ']')).repeated(450).replace("][", "],[") + "]}"
            << QByteArray() << true;
    }
    void jsonAnswersPastTheDepthFailLikeATimeOut()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, plain);
        QFETCH(bool, refused);
        fx->server.route("/deep", [answer](const RecordedRequest &) { return StandInReply::raw(answer, "application/json"); });
        LogCapture log;
        Recorder rec;
        // The time-out stays 36 s: a refusal comes long before it.
        auto loader = startLoad(fx->url("/deep") + "?onlyjson=1&sessionid=s3cr3t", &rec);
        QTRY_COMPARE(rec.reports.size(), 1);
        const Report r = rec.reports.first();
        const QStringList warnings = log.linesWith({"answer refused"});
        if (!refused) {
            QCOMPARE(r.code, 200);
            QVERIFY(r.dict);
            // The loader's result is compared with what Qt's own parser makes of the text without
            // the mark, so numbers such as 1.5e3 and characters outside ASCII must come out the
            // same. Rows that are refused leave plain empty, as they do not get here.
            QCOMPARE(QVariant(*r.dict), QVariant(QJsonDocument::fromJson(plain).object().toVariantMap()));
            QVERIFY(warnings.isEmpty());
            return;
        }
        verifyRefused(r, log, "/deep", "deeper than 512 levels", {"s3cr3t", "onlyjson"});
    }

    // An answer of many small parts, under the cap on an answer's bytes, fails as a timed-out request
    // does, long before the time-out, with one warning that leaves the query out; the largest ordinary
    // answer, 10,000 file records, is read whole by both loaders.
    void answersOfManyPartsFailLikeATimeOut_data()
    {
        QTest::addColumn<bool>("xml");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("refused");
        QTest::newRow("XML, 60 MB of elements of 256 attributes")
            << true << AnswerShapes::xmlElementsOfAttributes(60000000, 256) << true;
        QTest::newRow("XML, 15,000,000 empty elements") << true << AnswerShapes::xmlEmptyElements(15000000) << true;
        QTest::newRow("JSON, 2,300,000 small objects") << false << AnswerShapes::jsonSmallObjects(2300000) << true;
        QTest::newRow("XML, 10,000 file records") << true << AnswerShapes::xmlFileList(10000) << false;
        QTest::newRow("JSON, 10,000 file records") << false << AnswerShapes::jsonFileList(10000) << false;
        QTest::newRow("JSON, 10,000 file records after a byte order mark")
            << false << "\xEF\xBB\xBF" + AnswerShapes::jsonFileList(10000) << false;
    }
    void answersOfManyPartsFailLikeATimeOut()
    {
        QFETCH(bool, xml);
        QFETCH(QByteArray, answer);
        QFETCH(bool, refused);
        // The limit is 67,108,864 bytes. A larger answer could be refused for its size, and the
        // row would no longer test the number of parts; for the same reason the warning is later
        // required to speak of nodes.
        QVERIFY(answer.size() < 64 * 1024 * 1024);
        fx->server.route("/many", [answer, xml](const RecordedRequest &) {
            return StandInReply::raw(answer, xml ? "text/xml" : "application/json");
        });
        LogCapture log;
        Recorder rec;
        std::shared_ptr<DataLoader> loader;
        if (xml)
            loader = XMLLoader::create();
        else
            loader = JSONLoader::create();
        loader->setURL(fx->url("/many") + "?onlyjson=1&sessionid=s3cr3t");
        loader->setObserver(&rec);
        loader->load();
        // 60 MB through the stand-in can take a while on a loaded machine; a refusal still tells itself
        // from the 36 s time-out by its warning.
        QTRY_COMPARE_WITH_TIMEOUT(rec.reports.size(), 1, 60000);
        const Report r = rec.reports.first();
        const QStringList warnings = log.linesWith({"answer refused"});
        if (!refused) {
            QCOMPARE(r.code, 200);
            QVERIFY(r.dict);
            // The two formats keep their records in different places, list/node in XML and
            // data/nodes in JSON, but both must give the same count and the same last id. Checking
            // the last record shows that the end of the answer was not lost.
            const QVariantList nodes = xml ? r.dict->value("list").toMap().value("node").toList()
                                           : r.dict->value("data").toMap().value("nodes").toList();
            QCOMPARE(nodes.size(), 10000);
            QCOMPARE(nodes.last().toMap().value("nodeId").toString(), QStringLiteral("100000009999"));
            QVERIFY(warnings.isEmpty());
            return;
        }
        verifyRefused(r, log, "/many", "nodes", {"s3cr3t", "onlyjson"});
    }

    // The service's file list of 10,000 records reaches the folder room's callback whole.
    void tenThousandFileRecordsReachTheObserver()
    {
        // code starts at 1, so the 0 expected later must come from the callback. Holding the list
        // by shared_ptr keeps it alive for the checks after the callback has returned.
        struct Listener : FileListener {
            std::shared_ptr<FileList> list;
            qint32 code = 1;
            bool called = false;
            void getUserFileListRet(const std::shared_ptr<FileList> &l, qint32 retCode, void *) override
            {
                list = l;
                code = retCode;
                called = true;
            }
        } obs;
        const QByteArray answer = AnswerShapes::jsonFileList(10000);
        fx->server.route("/file/getUserFileList", [answer](const RecordedRequest &) {
            return StandInReply::raw(answer, "application/json");
        });
        signIn();
        QCOMPARE(FeedZorv::instance()->getUserFileList("15", "/docs/", nullptr, &obs), 0);
        // Waits longer than usual for the large answer, but less than the 36 s time-out, so a
        // timed-out call cannot satisfy it.
        QTRY_VERIFY_WITH_TIMEOUT(obs.called, 30000);
        QCOMPARE(obs.code, 0);
        QVERIFY(obs.list);
        // The number of entries and the stored total are separate members, so both are checked.
        QCOMPARE(obs.list->mList.size(), 10000);
        QCOMPARE(obs.list->mNodesTotalNum, 10000);
        QCOMPARE(obs.list->mList.last()->mNodeId, QStringLiteral("100000009999"));
    }

    void connectionRefusedIsAnError()
    {
        Recorder rec;
        // A port that was just released has no listener.
        QTcpServer probe;
        // Binding to port 0 finds a free port. Closing the socket again leaves a port number on
        // which a connection attempt is refused at once.
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 free = probe.serverPort();
        probe.close();
        auto loader = startLoad(QStringLiteral("http://127.0.0.1:%1/x?onlyjson=1").arg(free), &rec);
        QTRY_COMPARE(rec.reports.size(), 1);
        QCOMPARE(rec.reports.first().code, qint32(ZorvHttpError::ConnectionRefused));
    }

    void timeOutReportsOnceAndNothingLater()
    {
        ZorvTimeScale::setFactor(0.005); // 36 s become 180 ms
        // The answer is held back for 600 ms, well past the shortened limit of 180 ms, so it
        // arrives after the time-out has been reported.
        fx->server.setFault("/ok", {StandInFault::Delay, 600}, 1);
        QSignalSpy written(&fx->server, &StandInServer::delayedAnswerWritten);
        Recorder rec;
        auto loader = startLoad(fx->url("/ok") + "?onlyjson=1", &rec);
        QTRY_COMPARE(rec.reports.size(), 1);
        QCOMPARE(rec.reports.first().code, -100);
        QVERIFY(!rec.reports.first().hadHeaders);
        // Waiting until the late answer has really been written gives a wrong second report the
        // chance to occur; without this the final count would prove nothing.
        QTRY_COMPARE(written.size(), 1);
        ZorvTimeScale::setFactor(1.0);
        QCOMPARE(barrierRequest(*fx), 1);
        QCOMPARE(rec.reports.size(), 1);
    }

    void timeOutReachesTheTaskCallback()
    {
        ZorvTimeScale::setFactor(0.005);
        fx->server.setFault("/userInfo/checkIp", {StandInFault::NoAnswer}, 1);
        IpObserver obs;
        FeedZorv::instance()->checkIP(nullptr, &obs);
        QTRY_COMPARE(obs.codes.size(), 1);
        // The loader's time-out code reaches the task's callback unchanged and is not turned into
        // the -1 used for an unreadable body. The shortened time scale is put back by init before
        // the next test.
        QCOMPARE(obs.codes.first(), -100);
    }

    void cancelTwiceIsOnceAndReportsNothing()
    {
        fx->server.setFault("/ok", {StandInFault::Delay, 100}, 1);
        QSignalSpy written(&fx->server, &StandInServer::delayedAnswerWritten);
        Recorder rec;
        auto loader = startLoad(fx->url("/ok") + "?onlyjson=1", &rec);
        loader->cancel();
        loader->cancel();
        QVERIFY(loader->isCancelled());
        // The request may or may not have left before the cancel; either way nothing is reported.
        if (QTest::qWaitFor([&] { return fx->server.requestCount() > 0; }, 200))
            QTRY_COMPARE(written.size(), 1);
        // The count is 0 or 1 depending on who was faster, so it is measured here and not assumed.
        const int sent = fx->server.requestCount();
        QCOMPARE(barrierRequest(*fx), sent);
        QVERIFY(rec.reports.isEmpty());

        auto url = URLLoader::create();
        StreamObserver obs;
        url->loadURLByGet(fx->url("/ok"), {}, {}, &obs);
        url->cancel();
        url->cancel();
        // The returned count is ignored, since the cancelled GET may or may not have been sent.
        // The call is there to let pending events run before the observer is checked.
        barrierRequest(*fx);
        QVERIFY(!obs.completed);
        QCOMPARE(obs.errors, 0);
    }

    void cancelFromAnotherThread()
    {
        fx->server.setFault("/ok", {StandInFault::NoAnswer}, 1);
        Recorder rec;
        auto loader = startLoad(fx->url("/ok") + "?onlyjson=1", &rec);
        // The request must have reached the server first; otherwise this would test cancelling a
        // load that has not yet left.
        QTRY_COMPARE(fx->server.requestCount(), 1);
        // The lambda holds its own shared_ptr, so the loader stays alive on the other thread.
        // While join blocks, this thread runs no events; cancel must therefore be able to return
        // without help from the main event loop, or the test would hang.
        std::thread t([loader] { loader->cancel(); loader->cancel(); });
        t.join();
        QCOMPARE(barrierRequest(*fx), 1);
        QVERIFY(rec.reports.isEmpty());
    }

    void sessionErrorGoesToTheListenerOnly()
    {
        signIn();
        // Code 11 is the one treated as a session error. With no listener set it goes to the
        // call's observer like any other code.
        fx->server.route("/userInfo/checkIp", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 11}}); });
        IpObserver obs;
        FeedZorv::instance()->checkIP(nullptr, &obs);
        QTRY_COMPARE(obs.codes.size(), 1);
        QCOMPARE(obs.codes.first(), 11);

        SessionSpy spy;
        FeedZorv::instance()->setSessionListener(&spy);
        IpObserver obs2;
        FeedZorv::instance()->checkIP(nullptr, &obs2);
        // With a listener set, the same answer goes to it with the signed-in user id, and the
        // call's observer is not told at all.
        QTRY_COMPARE(spy.users.size(), 1);
        QCOMPARE(spy.users.first(), QStringLiteral("1001"));
        // Taken out before spy goes out of scope, as FeedZorv lives on after this test.
        FeedZorv::instance()->setSessionListener(nullptr);
        QCOMPARE(barrierRequest(*fx), 2);
        QVERIFY(obs2.codes.isEmpty());
    }

    void destroyedObserverHearsNothing()
    {
        fx->server.route("/userInfo/checkIp", [](const RecordedRequest &) { return StandInReply::json(ok()); });
        // The fault covers two requests, and the 50 ms delay ensures that the first observer is
        // deleted while its answer is still to come.
        fx->server.setFault("/userInfo/checkIp", {StandInFault::Delay, 50}, 2);
        QSignalSpy written(&fx->server, &StandInServer::delayedAnswerWritten);
        auto *obs = new IpObserver;
        FeedZorv::instance()->checkIP(nullptr, obs);
        delete obs;
        // The second call marks the time: once it has been reported and both answers are written,
        // a callback to the deleted observer would already have happened.
        IpObserver later;
        FeedZorv::instance()->checkIP(nullptr, &later);
        QTRY_COMPARE(later.codes.size(), 1);
        QTRY_COMPARE(written.size(), 2);
        QCOMPARE(barrierRequest(*fx), 2);

        // A destroyed session listener is dropped too; the observer hears the code.
        auto *spy = new SessionSpy;
        FeedZorv::instance()->setSessionListener(spy);
        delete spy;
        fx->server.route("/userInfo/checkIp", [](const RecordedRequest &) { return StandInReply::json({{"rtn", 11}}); });
        IpObserver obs3;
        FeedZorv::instance()->checkIP(nullptr, &obs3);
        QTRY_COMPARE(obs3.codes.size(), 1);
        QCOMPARE(obs3.codes.first(), 11);
        FeedZorv::instance()->setSessionListener(nullptr);
    }

    void aConnectionClosedWhileIdleIsNotReused()
    {
        // Uses a server of its own and not the fixture's, because it is destroyed and started
        // again during the test.
        auto first = std::make_unique<StandInServer>();
        const quint16 port = first->start(0);
        first->route("/ok", [](const RecordedRequest &) { return StandInReply::json(ok()); });
        const QString url = QStringLiteral("http://127.0.0.1:%1/ok?onlyjson=1").arg(port);
        // The first round leaves an idle connection behind and restarts the server; the second
        // must succeed with 200 even though that connection is dead.
        for (int round = 0; round < 2; ++round) {
            Recorder rec;
            auto loader = startLoad(url, &rec);
            QTRY_COMPARE(rec.reports.size(), 1);
            QCOMPARE(rec.reports.first().code, 200);
            // The service goes away and comes back on the same port; the idle connection is dead.
            first.reset();
            first = std::make_unique<StandInServer>();
            // The new server must get the same port, or the second round would go to another
            // address and would not meet the old connection.
            QCOMPARE(first->start(port), port);
            first->route("/ok", [](const RecordedRequest &) { return StandInReply::json(ok()); });
        }
    }

    void fileListsCarryTheSignedInViewer()
    {
        signIn();
        const auto list = FileList::createFileListFromDictionary(
            {{"rtn", 0}, {"data", QVariantMap{{"nodes", QVariantList{QVariantMap{{"name", "a"}, {"url", "http://h/f?g=1"}}}}}}});
        QVERIFY(list);
        QCOMPARE(list->mList.size(), 1);
        QCOMPARE(list->mList.first()->mDownloadURL, QStringLiteral("http://h/f?g=1&vui=1001"));
    }

    void contextPointerComesBackUnchanged()
    {
        struct Ctx : UserListener {
            void *seen = nullptr;
            bool called = false;
            void checkIPRet(qint32, void *userData) override { seen = userData; called = true; }
        } obs;
        // Just the address of marker matters: it is handed in as opaque user data and compared
        // when it comes back.
        int marker = 0;
        fx->server.route("/userInfo/checkIp", [](const RecordedRequest &) { return StandInReply::json(ok()); });
        FeedZorv::instance()->checkIP(&marker, &obs);
        QTRY_VERIFY(obs.called);
        QCOMPARE(obs.seen, static_cast<void *>(&marker));
    }
};

// Creates a QCoreApplication without a display, whose event loop the loaders and the waiting
// macros need. The moc output is included below because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestLoaders)
#include "tst_loaders.moc"
