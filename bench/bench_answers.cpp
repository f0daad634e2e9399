// Hostile answers. (1) A huge answer from a fast server (in a child process, 2 GiB, with its length
// announced or chunked) through the client's JSON loader: the peak of the client's resident memory grows
// with the cap on an answer held in memory ([limits] answerBytes), not with the answer. (2) XML answers
// read by the client's parser: the time per megabyte of documents of elements at the attribute cap
// stays flat as they grow, and so does the time to refuse one element of ever more attributes, and
// to refuse documents in UTF-16 (attribute names that begin with U+3E00, an internal subset). (3)
// Answers of many small parts under the byte cap, read by the client's readers: the time and the peak
// of resident memory to refuse each (60 MB of XML elements of 256 attributes, 15,000,000 empty XML
// elements, a 60 MB JSON list of 2,300,000 small objects, and XML the reader only steps over: comments,
// instructions, references; a JSON string of escapes is one value), to read the costliest answers within the
// cap, node-dense or of long texts and names (their bytes weigh in the node count), to refuse those past it,
// and to read the largest ordinary answer, 10,000 file records, in JSON and XML; with --uncapped also
// without the node cap, as before it.
// Usage: bench_answers [GiB] (2 unless given); bench_answers --parts [--uncapped]: (3) alone.
#include "AnswerShapes.h"
#include "BenchServer.h"
#include "JSONLoader.h"
#include "TestEnv.h"
#include "XMLParser.h"
#include "ZorvDisposer.h"
#include "ZorvJsonReader.h"
#include "ZorvTimeScale.h"
#include "ZorvSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QStringEncoder>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

constexpr qint64 kPiece = 1024 * 1024;

// The child: answers "/announced" with a Content-Length and "/chunked" with chunks, `total` bytes
// each, as fast as the connection takes them.
int serveHuge(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 total = QByteArray(argv[2]).toLongLong();
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const QByteArray piece(kPiece, 'x');
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        auto head = std::make_shared<QByteArray>();
        auto left = std::make_shared<qint64>(0);
        auto chunked = std::make_shared<bool>(false);
        auto pump = [socket, left, chunked, &piece] {
            while (*left > 0 && socket->bytesToWrite() < 4 * kPiece) {
                const qint64 n = qMin(kPiece, *left);
                if (*chunked)
                    socket->write(QByteArray::number(n, 16) + "\r\n" + piece.left(n) + "\r\n");
                else
                    socket->write(piece.constData(), n);
                *left -= n;
                if (*left == 0 && *chunked)
                    socket->write("0\r\n\r\n");
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [=] {
            *head += socket->readAll();
            // One answer at a time on a connection; the next request after it.
            if (*left > 0 || !head->contains("\r\n\r\n"))
                return;
            *chunked = head->contains("/chunked");
            const qsizetype at = head->indexOf("bytes=");
            *left = at >= 0 ? head->mid(at + 6, head->indexOf(' ', at) - at - 6).toLongLong() : total;
            head->clear();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          + (*chunked ? QByteArray("Transfer-Encoding: chunked\r\n\r\n")
                                      : "Content-Length: " + QByteArray::number(*left) + "\r\n\r\n"));
            pump();
        });
    });
    std::printf("%d\n", server.serverPort());
    std::fflush(stdout);
    return app.exec();
}

class Waiter : public DataLoaderObserver
{
public:
    QEventLoop loop;
    qint32 code = 0;
    void loadURLRet(qint32 c, const std::optional<ZorvHttpHeaders> &, const QByteArray &,
                    const std::optional<QVariantMap> &, const std::shared_ptr<void> &) override
    {
        code = c;
        loop.quit();
    }
};

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

QByteArray elementWith(int attributes, int index)
{
    QByteArray e = "<e" + QByteArray::number(index);
    for (int i = 0; i < attributes; ++i)
        e += " a" + QByteArray::number(i) + "=\"v\"";
    return e + "/>";
}

struct Shape {
    const char *name;
    bool xml;
    QByteArray text;
};

// Reads `text` with the client's reader: whether it gave a tree (freed before this returns).
bool readWhole(const Shape &shape)
{
    if (shape.xml)
        return XMLParser::dictionaryForXMLData(shape.text).has_value();
    return ZorvJsonReader::readObject(shape.text).has_value();
}

void manyParts(TestEnv &env, bool uncapped)
{
    if (uncapped)
        env.setSetting(QStringLiteral("limits/answerNodes"), QStringLiteral("1000000000000"));
    std::printf("answers of many parts, %s: time (median of 5) and resident memory beyond the answer's own\n"
                "bytes, at the peak and after the reader returned\n",
                uncapped ? "without a node cap" : "under the default node cap ([limits] answerNodes)");
    std::printf("  %-44s %7s %8s %9s %10s %10s\n", "answer", "MB", "result", "ms", "peak +MiB", "after +MiB");
    const Shape shapes[] = {
        {"XML, elements of 256 attributes", true, AnswerShapes::xmlElementsOfAttributes(60000000, 256)},
        {"XML, 15,000,000 empty elements", true, AnswerShapes::xmlEmptyElements(15000000)},
        {"JSON, 2,300,000 small objects", false, AnswerShapes::jsonSmallObjects(2300000)},
        {"JSON, 10,000 file records", false, AnswerShapes::jsonFileList(10000)},
        {"XML, 10,000 file records", true, AnswerShapes::xmlFileList(10000)},
        {"XML, 8,500,000 comments", true, "<r>" + QByteArray("<!---->").repeated(8500000) + "</r>"},
        {"XML, 12,000,000 instructions", true, "<r>" + QByteArray("<?a?>").repeated(12000000) + "</r>"},
        {"XML, 12,000,000 references", true, "<r>" + QByteArray("&amp;").repeated(12000000) + "</r>"},
        {"JSON, a string of 9,000,000 escapes", false,
         "{\"a\":\"" + QByteArray("\\u4e2d").repeated(9000000) + "\"}"},
        // The costliest answers within the default cap (500,000 nodes): what one read may hold.
        {"JSON, 249,999 objects of one member", false,
         "{\"list\":[" + QByteArray("{\"a\":1},").repeated(249998) + "{\"a\":1}]}"},
        {"JSON, 499,998 empty objects", false, "{\"list\":[" + QByteArray("{},").repeated(499997) + "{}]}"},
        {"XML, 499,999 empty elements", true, AnswerShapes::xmlEmptyElements(499998)},
        {"XML, 249,999 elements of one attribute", true,
         "<r>" + QByteArray("<e a=\"1\"/>").repeated(249999) + "</r>"},
        // Long texts and names: at most as heavy as the cap, counted with the nodes, and past it.
        {"XML, one text of 31 MB", true, "<r>" + QByteArray(31000000, 'x') + "</r>"},
        {"XML, one attribute value of 31 MB", true, "<r a=\"" + QByteArray(31000000, 'x') + "\"/>"},
        {"XML, one character data section of 31 MB", true,
         "<r><![CDATA[" + QByteArray(31000000, 'x') + "]]></r>"},
        {"XML, 169,000 distinct names of 120 bytes", true, AnswerShapes::xmlDistinctNames(169000, 120)},
        {"XML, 85,000 elements of 238 bytes of text", true,
         "<r>" + ("<e>" + QByteArray(238, 'x') + "</e>").repeated(85000) + "</r>"},
        {"JSON, one string of 31 MB", false, "{\"a\":\"" + QByteArray(31000000, 'x') + "\"}"},
        {"JSON, one string of 31 MB with an escape", false, "{\"a\":\"\\n" + QByteArray(31000000, 'x') + "\"}"},
        {"JSON, one string of 31 MB after a byte order mark", false,
         "\xef\xbb\xbf{\"a\":\"" + QByteArray(31000000, 'x') + "\"}"},
        {"JSON, 150,000 strings of 148 bytes", false, AnswerShapes::jsonDistinctStrings(150000, 148)},
        {"JSON, 170,000 distinct keys of 120 bytes", false, AnswerShapes::jsonDistinctKeys(170000, 120)},
        {"XML, one text of 60 MB", true, "<r>" + QByteArray(60000000, 'x') + "</r>"},
        {"XML, one attribute value of 60 MB", true, "<r a=\"" + QByteArray(60000000, 'x') + "\"/>"},
        {"XML, one character data section of 60 MB", true,
         "<r><![CDATA[" + QByteArray(60000000, 'x') + "]]></r>"},
        {"XML, 499,000 distinct names of 120 bytes", true, AnswerShapes::xmlDistinctNames(499000, 120)},
        {"XML, 249,000 elements of 238 bytes of text", true,
         "<r>" + ("<e>" + QByteArray(238, 'x') + "</e>").repeated(249000) + "</r>"},
        {"JSON, one string of 60 MB", false, "{\"a\":\"" + QByteArray(60000000, 'x') + "\"}"},
        {"JSON, 400,000 strings of 148 bytes", false, AnswerShapes::jsonDistinctStrings(400000, 148)},
    };
    for (const Shape &shape : shapes) {
        ZorvDisposer::drain();
        // What earlier work freed goes back first, so that a read cannot reuse it unseen.
        malloc_trim(0);
        const qint64 before = benchMemoryKiB("VmRSS:");
        benchResetPeak();
        bool read = false;
        const int runs = uncapped && shape.text.size() > 10000000 ? 1 : 5;
        const double ms = medianMs(runs, [&] { read = readWhole(shape); });
        const double peakMiB = (benchMemoryKiB("VmHWM:") - before) / 1024.0;
        const double afterMiB = (benchMemoryKiB("VmRSS:") - before) / 1024.0;
        std::printf("  %-44s %7.1f %8s %9.1f %10.0f %10.0f\n", shape.name, shape.text.size() / 1e6,
                    read ? "read" : "refused", ms, peakMiB, afterMiB);
    }
    env.setSetting(QStringLiteral("limits/answerNodes"), QString());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--huge") == 0)
        return serveHuge(argc, argv);
    QCoreApplication app(argc, argv);
    TestEnv env;
    if (argc >= 2 && qstrcmp(argv[1], "--parts") == 0) {
        manyParts(env, argc >= 3 && qstrcmp(argv[2], "--uncapped") == 0);
        return 0;
    }
    ZorvTimeScale::setFactor(1.0); // the loader's time-out as in use
    const qint64 total = qint64(argc > 1 ? QByteArray(argv[1]).toDouble() : 2.0) * 1024 * 1024 * 1024;

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--huge"), QString::number(total)});
    if (!child.waitForReadyRead(20000)) {
        std::fprintf(stderr, "bench_answers: the server did not start\n");
        return 1;
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(child.readLine().trimmed()));

    // Answers under the cap (64 MiB) are read whole: the peak is about the answer once.
    std::printf("answers under the cap, read whole\n");
    std::printf("  %-10s %10s %10s %12s %10s\n", "answer", "MiB", "code", "peak +MiB", "peak/size");
    for (const char *kind : {"announced", "chunked"}) {
        for (const qint64 sizeMiB : {16, 48}) {
            const qint64 before = benchMemoryKiB("VmRSS:");
            benchResetPeak();
            Waiter w;
            auto loader = JSONLoader::create();
            loader->setURL(base + "/" + kind + "?bytes=" + QString::number(sizeMiB * kPiece));
            loader->setObserver(&w);
            loader->load();
            loader.reset();
            w.loop.exec();
            const double grewMiB = (benchMemoryKiB("VmHWM:") - before) / 1024.0;
            std::printf("  %-10s %10lld %10d %12.0f %10.2f\n", kind, sizeMiB, w.code, grewMiB, grewMiB / sizeMiB);
        }
    }
    std::printf("huge answers: %lld MiB from a server in its own process; the client's resident memory\n",
                total / kPiece);
    std::printf("  %-10s %10s %10s %12s %10s %8s\n", "answer", "cap MiB", "code", "peak +MiB", "peak/cap", "s");
    bool bounded = true;
    for (const char *kind : {"announced", "chunked"}) {
        for (const qint64 capMiB : {16, 64, 256}) {
            env.setSetting(QStringLiteral("limits/answerBytes"), QString::number(capMiB * kPiece));
            const qint64 before = benchMemoryKiB("VmRSS:");
            benchResetPeak();
            QElapsedTimer t;
            t.start();
            Waiter w;
            auto loader = JSONLoader::create();
            loader->setURL(base + "/" + kind + "?onlyjson=1");
            loader->setObserver(&w);
            loader->load();
            loader.reset();
            w.loop.exec();
            const double grewMiB = (benchMemoryKiB("VmHWM:") - before) / 1024.0;
            std::printf("  %-10s %10lld %10d %12.0f %10.2f %8.1f\n", kind, capMiB, w.code, grewMiB, grewMiB / capMiB,
                        t.elapsed() / 1000.0);
            bounded = bounded && w.code == -100 && grewMiB < 1.5 * capMiB + 16;
        }
    }
    env.setSetting(QStringLiteral("limits/answerBytes"), QString());
    child.kill();
    child.waitForFinished();

    // Documents of elements of 256 attributes (the cap) each, of doubling size: the reader's own time,
    // past the node cap too.
    env.setSetting(QStringLiteral("limits/answerNodes"), QStringLiteral("1000000000000"));
    const int cap = int(ZorvSettings::xmlAttributes());
    std::printf("XML documents of elements of %d attributes: time per MB (flat: linear)\n", cap);
    std::printf("  %10s %10s %10s %10s\n", "MB", "ms", "ms/MB", "ratio");
    double firstPerMB = 0;
    for (int elements : {250, 500, 1000, 2000}) {
        QByteArray doc = "<r>";
        for (int i = 0; i < elements; ++i)
            doc += elementWith(cap, i % 50);
        doc += "</r>";
        bool read = true;
        const double ms = medianMs(5, [&] { read = read && XMLParser::dictionaryForXMLData(doc).has_value(); });
        const double mb = doc.size() / 1e6;
        if (!firstPerMB)
            firstPerMB = ms / mb;
        std::printf("  %10.2f %10.1f %10.1f %10.2f%s\n", mb, ms, ms / mb, ms / mb / firstPerMB, read ? "" : " (not read)");
    }
    env.setSetting(QStringLiteral("limits/answerNodes"), QString());
    std::printf("one element of many attributes (refused past %d): time per MB (flat: linear)\n", cap);
    std::printf("  %10s %10s %10s %10s %10s\n", "attributes", "MB", "ms", "ms/MB", "ratio");
    firstPerMB = 0;
    for (int attributes : {12500, 25000, 50000, 100000}) {
        const QByteArray doc = elementWith(attributes, 0);
        const double ms = medianMs(5, [&] { XMLParser::dictionaryForXMLData(doc); });
        const double mb = doc.size() / 1e6;
        if (!firstPerMB)
            firstPerMB = ms / mb;
        std::printf("  %10d %10.2f %10.2f %10.2f %10.2f\n", attributes, mb, ms, ms / mb, ms / mb / firstPerMB);
    }
    // Told by its first bytes: the time does not grow with the document.
    std::printf("UTF-16LE documents, refused: time to refuse (flat: told by the first bytes)\n");
    std::printf("  %-22s %10s %10s %10s\n", "document", "count", "MB", "us");
    QStringEncoder utf16(QStringConverter::Utf16LE);
    for (const bool subset : {false, true}) {
        for (int count : {12500, 25000, 50000, 100000}) {
            QString text = subset ? QStringLiteral("<!DOCTYPE r [") : QStringLiteral("<r");
            for (int i = 0; i < count; ++i)
                text += subset ? QStringLiteral("<!ATTLIST r a%1 CDATA \"1\">").arg(i)
                               : QStringLiteral(" %1%2=\"v\"").arg(QChar(0x3E00)).arg(i);
            text += subset ? QStringLiteral("]><r/>") : QStringLiteral("/>");
            const QByteArray doc = utf16(text);
            const double ms = medianMs(5, [&] { XMLParser::dictionaryForXMLData(doc); });
            std::printf("  %-22s %10d %10.2f %10.2f\n", subset ? "ATTLIST defaults" : "U+3E00 attributes", count,
                        doc.size() / 1e6, ms * 1000);
        }
    }
    manyParts(env, false);
    return bounded ? 0 : 1;
}
