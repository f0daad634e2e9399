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
// caps, each shape just under them (node-dense: JSON objects, arrays and scalars, XML elements, attributes
// and text runs; nested as deep as the readers take; long texts and names, whose bytes weigh in the node
// count; one big text), to refuse those past them, and to read the largest ordinary answer, 10,000 file
// records, in JSON and XML; with --uncapped also without the node cap, as before it.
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
#include <QLocale>
#include <QTcpServer>
#include <QStringEncoder>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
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
    std::string name;
    bool xml;
    QByteArray text;
};

// Reads `text` with the client's reader: whether it gave a tree (freed before this returns).
bool readWhole(bool xml, const QByteArray &text)
{
    if (xml)
        return XMLParser::dictionaryForXMLData(text).has_value();
    return ZorvJsonReader::readObject(text).has_value();
}

// Whether the client's reader takes `text` under the caps: read, or found malformed, not refused.
bool withinCaps(bool xml, const QByteArray &text)
{
    if (xml) {
        XMLParser parser;
        parser.objectWithData(text);
        return !parser.wasRefused();
    }
    bool refused = false;
    ZorvJsonReader::readObject(text, nullptr, &refused);
    return !refused;
}

// A shape of answer made of `n` parts (items, bytes, trees), probed just under the caps.
struct Probe {
    const char *name; // with %s for the number of parts
    bool xml;
    std::function<QByteArray(qint64)> make;
    qint64 guess; // about the largest n within the caps
};

QByteArray listOf(const QByteArray &item, qint64 n)
{
    return "{\"list\":[" + (item + ',').repeated(n - 1) + item + "]}";
}

QByteArray rootOf(const QByteArray &item, qint64 n)
{
    return "<r>" + item.repeated(n) + "</r>";
}

// The shape of the largest n the caps let through: searched between a bracket around the guess.
Shape underTheCaps(const Probe &probe)
{
    qint64 low = probe.guess * 9 / 10;
    qint64 high = probe.guess * 11 / 10;
    while (!withinCaps(probe.xml, probe.make(low)))
        low /= 2;
    while (withinCaps(probe.xml, probe.make(high)))
        high *= 2;
    while (high - low > 1) {
        const qint64 mid = low + (high - low) / 2;
        (withinCaps(probe.xml, probe.make(mid)) ? low : high) = mid;
    }
    const QByteArray count = QLocale(QLocale::English).toString(low).toLatin1();
    return {QString::asprintf(probe.name, count.constData()).toStdString(), probe.xml, probe.make(low)};
}

using ShapeMaker = std::function<Shape()>;

// The costliest shapes within the default caps (500,000 nodes, text weighed in, 512 levels of JSON and
// 256 of XML), each just under them: what one read may hold.
std::vector<ShapeMaker> costliestWithinTheCaps()
{
    const QByteArray bom = "\xef\xbb\xbf";
    const auto jsonChain = [](qint64 levels) { return QByteArray(levels, '[') + QByteArray(levels, ']'); };
    const auto objectChain = [](qint64 levels) {
        return QByteArray("{\"k\":").repeated(levels) + "1" + QByteArray(levels, '}');
    };
    const auto xmlChain = [](qint64 levels) {
        return QByteArray("<e>").repeated(levels) + QByteArray("</e>").repeated(levels);
    };
    const Probe probes[] = {
        // Node-dense.
        {"JSON, %s objects of one member", false, [](qint64 n) { return listOf("{\"a\":1}", n); }, 248000},
        {"JSON, %s objects of one member after a byte order mark", false,
         [bom](qint64 n) { return bom + listOf("{\"a\":1}", n); }, 248000},
        {"JSON, %s empty objects", false, [](qint64 n) { return listOf("{}", n); }, 500000},
        {"JSON, %s empty arrays", false, [](qint64 n) { return listOf("[]", n); }, 500000},
        {"JSON, %s arrays of one number", false, [](qint64 n) { return listOf("[1]", n); }, 250000},
        {"JSON, %s numbers", false, [](qint64 n) { return listOf("1", n); }, 500000},
        {"JSON, %s empty strings", false, [](qint64 n) { return listOf("\"\"", n); }, 500000},
        {"XML, %s elements of one attribute", true, [](qint64 n) { return rootOf("<e a=\"1\"/>", n); }, 245000},
        {"XML, %s empty elements", true, [](qint64 n) { return rootOf("<e/>", n); }, 470000},
        {"XML, %s elements of one text run", true, [](qint64 n) { return rootOf("<e>x</e>", n); }, 245000},
        {"XML, %s text runs between empty elements", true, [](qint64 n) { return rootOf("x<e/>", n); }, 245000},
        {"XML, %s elements of 256 attributes", true,
         [](qint64 n) { return rootOf(elementWith(256, 0), n); }, 1800},
        // Nested as deep as the readers take: 512 levels of JSON, the top object and the list
        // included, and 256 of XML, the root included.
        {"JSON, %s arrays 510 deep", false, [jsonChain](qint64 n) { return listOf(jsonChain(510), n); }, 980},
        {"JSON, %s trees of objects 510 deep", false, [objectChain](qint64 n) { return listOf(objectChain(510), n); }, 970},
        {"JSON, %s trees of objects 510 deep after a byte order mark", false,
         [bom, objectChain](qint64 n) { return bom + listOf(objectChain(510), n); }, 970},
        {"XML, %s trees of elements 255 deep", true, [xmlChain](qint64 n) { return rootOf(xmlChain(255), n); }, 1700},
        // Text-heavy: long strings, keys, names and texts, whose bytes weigh in the node count.
        {"JSON, %s strings of 148 bytes", false, [](qint64 n) { return AnswerShapes::jsonDistinctStrings(int(n), 148); }, 150000},
        {"JSON, %s distinct keys of 120 bytes", false, [](qint64 n) { return AnswerShapes::jsonDistinctKeys(int(n), 120); }, 170000},
        {"XML, %s distinct names of 120 bytes", true, [](qint64 n) { return AnswerShapes::xmlDistinctNames(int(n), 120); }, 169000},
        {"XML, %s elements of 238 bytes of text", true,
         [](qint64 n) { return rootOf("<e>" + QByteArray(238, 'x') + "</e>", n); }, 85000},
        // One big text.
        {"JSON, one string of %s bytes", false, [](qint64 n) { return "{\"a\":\"" + QByteArray(n, 'x') + "\"}"; }, 31990000},
        {"JSON, one string of %s bytes with an escape", false,
         [](qint64 n) { return "{\"a\":\"\\n" + QByteArray(n, 'x') + "\"}"; }, 31990000},
        {"JSON, one string of %s bytes after a byte order mark", false,
         [bom](qint64 n) { return bom + "{\"a\":\"" + QByteArray(n, 'x') + "\"}"; }, 31990000},
        {"XML, one text of %s bytes", true, [](qint64 n) { return "<r>" + QByteArray(n, 'x') + "</r>"; }, 31990000},
        {"XML, one attribute value of %s bytes", true,
         [](qint64 n) { return "<r a=\"" + QByteArray(n, 'x') + "\"/>"; }, 31990000},
        {"XML, one character data section of %s bytes", true,
         [](qint64 n) { return "<r><![CDATA[" + QByteArray(n, 'x') + "]]></r>"; }, 31990000},
    };
    std::vector<ShapeMaker> makers;
    for (const Probe &probe : probes)
        makers.push_back([probe] { return underTheCaps(probe); });
    return makers;
}

// The shapes of answer measured, in order: each made in the process that measures it.
std::vector<ShapeMaker> shapeMakers()
{
    std::vector<ShapeMaker> makers = {
        [] { return Shape{"XML, elements of 256 attributes", true, AnswerShapes::xmlElementsOfAttributes(60000000, 256)}; },
        [] { return Shape{"XML, 15,000,000 empty elements", true, AnswerShapes::xmlEmptyElements(15000000)}; },
        [] { return Shape{"JSON, 2,300,000 small objects", false, AnswerShapes::jsonSmallObjects(2300000)}; },
        [] { return Shape{"JSON, 10,000 file records", false, AnswerShapes::jsonFileList(10000)}; },
        [] { return Shape{"XML, 10,000 file records", true, AnswerShapes::xmlFileList(10000)}; },
        [] { return Shape{"XML, 8,500,000 comments", true, "<r>" + QByteArray("<!---->").repeated(8500000) + "</r>"}; },
        [] { return Shape{"XML, 12,000,000 instructions", true, "<r>" + QByteArray("<?a?>").repeated(12000000) + "</r>"}; },
        [] { return Shape{"XML, 12,000,000 references", true, "<r>" + QByteArray("&amp;").repeated(12000000) + "</r>"}; },
        [] { return Shape{"JSON, a string of 9,000,000 escapes", false,
                          "{\"a\":\"" + QByteArray("\\u4e2d").repeated(9000000) + "\"}"}; },
        // Past the caps: refused after one scan.
        [] { return Shape{"JSON, 450 arrays 1,000 deep", false, listOf(QByteArray(1000, '[') + QByteArray(1000, ']'), 450)}; },
        [] { return Shape{"JSON, 900 trees of objects 1,000 deep after a byte order mark", false,
                          "\xef\xbb\xbf" + listOf(QByteArray("{\"k\":").repeated(1000) + "1" + QByteArray(1000, '}'), 900)}; },
        [] { return Shape{"XML, one text of 60 MB", true, "<r>" + QByteArray(60000000, 'x') + "</r>"}; },
        [] { return Shape{"XML, one attribute value of 60 MB", true, "<r a=\"" + QByteArray(60000000, 'x') + "\"/>"}; },
        [] { return Shape{"XML, one character data section of 60 MB", true,
                          "<r><![CDATA[" + QByteArray(60000000, 'x') + "]]></r>"}; },
        [] { return Shape{"XML, 499,000 distinct names of 120 bytes", true, AnswerShapes::xmlDistinctNames(499000, 120)}; },
        [] { return Shape{"XML, 249,000 elements of 238 bytes of text", true,
                          "<r>" + ("<e>" + QByteArray(238, 'x') + "</e>").repeated(249000) + "</r>"}; },
        [] { return Shape{"JSON, one string of 60 MB", false, "{\"a\":\"" + QByteArray(60000000, 'x') + "\"}"}; },
        [] { return Shape{"JSON, 400,000 strings of 148 bytes", false, AnswerShapes::jsonDistinctStrings(400000, 148)}; },
    };
    const std::vector<ShapeMaker> costliest = costliestWithinTheCaps();
    makers.insert(makers.begin() + 9, costliest.begin(), costliest.end());
    return makers;
}

const char *const kPartsRow = "  %-62s %7s %8s %9s %10s %10s\n";

// The child of --parts: makes shape `index` (searched under the default caps), reads it and prints its
// row; what an earlier read left in the heap cannot hide what this one takes.
int measurePart(TestEnv &env, int index, bool uncapped)
{
    const std::vector<ShapeMaker> makers = shapeMakers();
    if (index < 0 || index >= int(makers.size()))
        return 2;
    const Shape shape = makers[size_t(index)]();
    if (uncapped)
        env.setSetting(QStringLiteral("limits/answerNodes"), QStringLiteral("1000000000000"));
    malloc_trim(0);
    const qint64 before = benchMemoryKiB("VmRSS:");
    benchResetPeak();
    bool read = false;
    const int runs = uncapped && shape.text.size() > 10000000 ? 1 : 5;
    const double ms = medianMs(runs, [&] { read = readWhole(shape.xml, shape.text); });
    const double peakMiB = (benchMemoryKiB("VmHWM:") - before) / 1024.0;
    const double afterMiB = (benchMemoryKiB("VmRSS:") - before) / 1024.0;
    std::printf("  %-62s %7.1f %8s %9.1f %10.0f %10.0f\n", shape.name.c_str(), shape.text.size() / 1e6,
                read ? "read" : "refused", ms, peakMiB, afterMiB);
    env.setSetting(QStringLiteral("limits/answerNodes"), QString());
    return 0;
}

// Each shape in a process of its own.
bool manyParts(bool uncapped)
{
    std::printf("answers of many parts, %s: time (median of 5) and resident memory beyond the answer's own\n"
                "bytes, at the peak and after the reader returned, each in a process of its own\n",
                uncapped ? "without a node cap" : "under the default node cap ([limits] answerNodes)");
    std::printf(kPartsRow, "answer", "MB", "result", "ms", "peak +MiB", "after +MiB");
    std::fflush(stdout);
    const int count = int(shapeMakers().size());
    for (int i = 0; i < count; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList args{QStringLiteral("--part"), QString::number(i)};
        if (uncapped)
            args << QStringLiteral("--uncapped");
        child.start(QCoreApplication::applicationFilePath(), args);
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "bench_answers: shape %d was not measured\n", i);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--huge") == 0)
        return serveHuge(argc, argv);
    QCoreApplication app(argc, argv);
    TestEnv env;
    if (argc >= 3 && qstrcmp(argv[1], "--part") == 0)
        return measurePart(env, QByteArray(argv[2]).toInt(), argc >= 4 && qstrcmp(argv[3], "--uncapped") == 0);
    if (argc >= 2 && qstrcmp(argv[1], "--parts") == 0)
        return manyParts(argc >= 3 && qstrcmp(argv[2], "--uncapped") == 0) ? 0 : 1;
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
    const bool measured = manyParts(false);
    return bounded && measured ? 0 : 1;
}
