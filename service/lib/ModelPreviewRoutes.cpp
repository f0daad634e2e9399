/*
 * Answers the preview side of the model: it hands out addresses for document pages and media
 * streams, then serves what those addresses point at. The addressing requests check the viewer's
 * right to a file and put a random key into the returned address, taken from the model's shared
 * table of preview keys. The page and stream requests know the user only through that key, so they
 * look it up and check the right again each time. A key therefore has to be issued by an
 * addressing request before a page or stream can be fetched. Playback requests arrive as XML
 * commands instead of plain routes, but lead to the same stream addresses.
 */
#include "ModelPreviewRoutes.h"

#include "ModelRouteSupport.h"
#include "ServiceModel.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

#include <unzip.h>

namespace {

using S = ModelRouteSupport;

StandInReply plain(const QByteArray &text, int status) { return StandInReply::raw(text, "text/plain", status); }

bool isKind(const ModelNode &n, const char *kind) { return n.kind == QLatin1String(kind); }

// ---- keys of page and stream addresses

QString keyFor(ServiceModel &m, const QString &user, qint64 nodeId)
{
    // The table maps a key to a (user, node id) pair. A linear search by value comes first, so
    // asking again for the same file and user returns the same address and adds no second entry.
    QHash<QString, QPair<QString, qint64>> &keys = m.state().previewKeys;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (it->first == user && it->second == nodeId)
            return it.key();
    // Four 32-bit values fill the 16 bytes exactly, giving 32 hex digits. Hex holds neither '/'
    // nor '.', which lets stream() cut the key out of a path at those characters.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    const QString key = QString::fromLatin1(bytes.toHex());
    keys.insert(key, {user, nodeId});
    return key;
}

// The file a key opens, while its user may still see it.
ModelNode *granted(ServiceModel &m, const QString &key, int *status)
{
    // The key stores a node id, not a pointer, so a node that is gone gives 404 just like an
    // unknown key. The status is written only on failure; callers read it only after a null
    // result.
    const auto it = m.state().previewKeys.constFind(key);
    ModelNode *n = it == m.state().previewKeys.constEnd() ? nullptr : m.node(it->second);
    if (!n) {
        *status = 404;
        return nullptr;
    }
    // The right is checked for the user the key was made for, at the time of use. An address
    // handed out earlier stops working with 403 once that user can no longer see the file.
    if (!m.canSee(it->first, *n)) {
        *status = 403;
        return nullptr;
    }
    return n;
}

// The address of a file's bytes for user; with ts, of the video's transcoded stream.
QString streamUrl(ServiceModel &m, const QString &user, const ModelNode &n, bool ts = false)
{
    // The extension is the lowercased text after the last dot, so "Song.MP3" gives "<key>.mp3".
    // The ".ts" ending is not decoration: stream() reads it to choose the transcoded bytes.
    return m.base() + QStringLiteral("/media/stream/") + keyFor(m, user, n.id) + u'.'
           + (ts ? QStringLiteral("ts") : n.name.section(u'.', -1).toLower());
}

// ---- documents and archives

QStringList pagesOf(const ModelNode &n)
{
    // Bytes that yield no PDF pages count as one page showing the file name, so the list is never
    // empty. convert() and page() both use this list, which keeps the announced page count and the
    // accepted page numbers equal.
    const QStringList pages = ModelPreviewRoutes::pdfPages(n.bytes);
    return pages.isEmpty() ? QStringList{n.name} : pages;
}

// One file inside an archive, with its full path there and its uncompressed size in bytes.
struct ArchiveEntry {
    QString name;
    quint64 size = 0;
};

// The file entries of zip bytes (folders are implied by the names); false when no archive.
bool archiveEntries(const QByteArray &bytes, QList<ArchiveEntry> *out)
{
    // The unzip library opens a file by path, so the bytes go through a temporary file that is
    // removed when f leaves scope. The flush matters: without it, buffered bytes might not be on
    // disk when the library opens the path.
    QTemporaryFile f;
    if (!f.open() || f.write(bytes) != bytes.size() || !f.flush())
        return false;
    unzFile uf = unzOpen64(QFile::encodeName(f.fileName()).constData());
    if (!uf)
        return false;
    // An entry whose information can't be read ends the walk, but the entries gathered so far are
    // kept and the result is still true.
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // Names as the client reads them: UTF-8 under flag bit 11, else GB18030.
        QStringDecoder gb18030("GB18030");
        const QString entry = (info.flag & (1u << 11)) ? QString::fromUtf8(name) : QString(gb18030.decode(QByteArrayView(name)));
        if (!entry.isEmpty() && !entry.endsWith(u'/'))
            out->append({entry, quint64(info.uncompressed_size)});
    }
    unzClose(uf);
    return true;
}

StandInReply convert(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    if (r.query.value(QStringLiteral("appid")) != QLatin1String("101"))
        return ServiceModel::answer(ServiceModel::kBadRequest);
    bool ok = false;
    const qint64 id = r.query.value(QStringLiteral("storagekey")).toLongLong(&ok);
    const ModelNode *n = ok ? m.node(id) : nullptr;
    // The owner named in the request must match the node's owner. A mismatch is answered like a
    // missing file, before any question of rights.
    if (!n || n->isDir || n->ownerId != r.query.value(QStringLiteral("userid")))
        return ServiceModel::answer(ServiceModel::kNotFound);
    if (!m.canSee(viewer, *n))
        return ServiceModel::answer(ServiceModel::kNoRight);
    if (isKind(*n, "document") && n->conversion == QLatin1String("none"))
        return ServiceModel::answer(ServiceModel::kBadRequest); // the service has no conversion
    // This case reports success with zero pages, but still issues a key and an address.
    if (isKind(*n, "document") && n->conversion == QLatin1String("empty"))
        return StandInReply::json({{"rtn", 0}, {"num", 0}, {"url", m.base() + QStringLiteral("/conversion/page?key=")
                                                                    + keyFor(m, viewer, n->id)}});
    if (isKind(*n, "document")) {
        return StandInReply::json({{"rtn", 0},
                                   {"num", qsizetype(pagesOf(*n).size())},
                                   {"url", m.base() + QStringLiteral("/conversion/page?key=") + keyFor(m, viewer, n->id)}});
    }
    QList<ArchiveEntry> list;
    // An archive that can't be opened falls through to the bad request below, as does any kind
    // other than document and archive.
    if (isKind(*n, "archive") && archiveEntries(n->bytes, &list)) {
        // Each name is led by one root folder: the archive's own name.
        const QString root = n->name.section(u'.', 0, 0);
        QVariantList value;
        for (const ArchiveEntry &e : list)
            value << QVariantMap{{"FileName", root + u'/' + e.name}, {"FileSize", qint64(e.size)}};
        return StandInReply::json({{"rtn", 0}, {"listcount", qsizetype(list.size())}, {"value", value}});
    }
    return ServiceModel::answer(ServiceModel::kBadRequest); // nothing to convert
}

// Draws one page as a PNG. The viewer parameter is left unnamed because the key already says whose
// right counts.
StandInReply page(ServiceModel &m, const RecordedRequest &r, const QString &)
{
    int status = 404;
    const ModelNode *n = granted(m, r.query.value(QStringLiteral("key")), &status);
    if (!n)
        return plain(status == 403 ? "forbidden" : "not found", status);
    const QStringList pages = pagesOf(*n);
    bool ok = false;
    const int p = r.query.value(QStringLiteral("p")).toInt(&ok);
    // Page numbers start at 1, so with 3 pages 1 to 3 are accepted and page 3 reads index 2.
    if (!ok || p < 1 || p > pages.size())
        return plain("no such page", 404);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ModelPreviewRoutes::drawPage(pages.at(p - 1), p, int(pages.size())).save(&buffer, "PNG");
    return StandInReply::raw(png, "image/png");
}

// ---- audio and video

StandInReply audioDetail(ServiceModel &m, const RecordedRequest &r, const QString &viewer)
{
    StandInReply refusal;
    const ModelNode *n = S::seenNode(m, r, viewer, true, &refusal);
    // A null node means seenNode has put the answer to send into refusal.
    if (!n)
        return refusal;
    if (!isKind(*n, "audio"))
        return ServiceModel::answer(ServiceModel::kBadRequest);
    return ServiceModel::answer(0, QVariantMap{{"audioUrl", streamUrl(m, viewer, *n)}});
}

StandInReply stream(ServiceModel &m, const RecordedRequest &r, const QString &)
{
    int status = 404;
    // The key is the last path segment up to its first dot: "/media/stream/ab12.mp3" gives "ab12".
    const QString key = r.path.section(u'/', -1).section(u'.', 0, 0);
    ModelNode *n = granted(m, key, &status);
    if (!n)
        return plain(status == 403 ? "forbidden" : "not found", status);
    if (!(isKind(*n, "audio") || isKind(*n, "video")))
        return plain("no stream for this file", 404);
    // "<key>.ts": a seeded video's transcoded stream; any other name: the file's own bytes.
    const bool transcoded = r.path.endsWith(QLatin1String(".ts")) && isKind(*n, "video") && !n->stream.isEmpty();
    // A reference avoids copying the whole media file for each request; a range request then
    // copies only its part.
    const QByteArray &bytes = transcoded ? n->stream : n->bytes;
    if (bytes.isEmpty())
        return plain("no stream for this file", 404);
    const QString ext = transcoded ? QStringLiteral("ts") : n->name.section(u'.', -1).toLower();
    const QByteArray type = ext == QLatin1String("ts")    ? "video/mp2t"
                            : ext == QLatin1String("wav") ? "audio/wav"
                            : ext == QLatin1String("mp3") ? "audio/mpeg"
                            : ext == QLatin1String("mp4") ? "video/mp4"
                            : ext == QLatin1String("mov") ? "video/quicktime"
                                                          : "application/octet-stream";
    // "Range: bytes=a-b" (b optional; an end past the file is cut to it): 206 with that part.
    const QByteArray range = r.header("Range").trimmed();
    // With 1000 bytes, "bytes=200-" leaves the end empty, so it becomes 999 and 800 bytes go out
    // as "bytes 200-999/1000". "bytes=900-5000" is cut to 900-999.
    if (range.startsWith("bytes=")) {
        const QList<QByteArray> ends = range.mid(6).split('-');
        bool okFrom = false;
        bool okTo = true;
        const qint64 size = bytes.size();
        const qint64 from = ends.value(0).trimmed().toLongLong(&okFrom);
        qint64 to = size - 1;
        if (ends.size() > 1 && !ends.at(1).trimmed().isEmpty())
            to = ends.at(1).trimmed().toLongLong(&okTo);
        to = qMin(to, size - 1);
        // Exactly one dash and a numeric start are required, so a list of ranges is refused with
        // 416. Because the end was cut first, a start at or past the size fails as from > to, and
        // empty lengths never reach mid().
        if (ends.size() != 2 || !okFrom || !okTo || from < 0 || from > to) {
            StandInReply refused = plain("range not satisfiable", 416);
            refused.headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
            return refused;
        }
        StandInReply part = StandInReply::raw(bytes.mid(from, to - from + 1), type, 206);
        part.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/'
                                                  + QByteArray::number(size)});
        return part;
    }
    return StandInReply::raw(bytes, type);
}

// Builds the reply envelope, with the status written on both the command and its node. The pairs
// become attributes of the node in list order, and the writer escapes their values, so a path may
// hold characters such as '&'.
StandInReply xmlAnswer(const QString &type, int status, const QList<QPair<QString, QString>> &node)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("Pellivo"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("Command"));
    w.writeAttribute(QStringLiteral("type"), type);
    w.writeAttribute(QStringLiteral("status"), QString::number(status));
    w.writeStartElement(QStringLiteral("Response"));
    w.writeStartElement(QStringLiteral("node"));
    w.writeAttribute(QStringLiteral("status"), QString::number(status));
    for (const auto &[k, v] : node)
        w.writeAttribute(k, v);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return StandInReply::raw(out, "text/xml; charset=utf-8");
}

StandInReply play(ServiceModel &m, const RecordedRequest &r, const QString &type)
{
    const AccountModel::XmlCommand p = AccountModel::readXmlCommand(r.body);
    const bool video = type == QLatin1String("playvod_req");
    const QString answerType = video ? QStringLiteral("playvod_resp") : QStringLiteral("playmusic_resp");
    if (!p.ok || p.type != type)
        return xmlAnswer(QStringLiteral("error_resp"), 400, {});
    // The command is parsed before locking. From here to the return the lock covers the session
    // and node lookups, the use of the node pointer, and the key table that streamUrl() may add
    // to.
    QMutexLocker lock(&m.mutex());
    const QString path = p.node.value(QStringLiteral("path")).toString();
    const QList<QPair<QString, QString>> pathOnly{{QStringLiteral("path"), path}};
    // The acting user's session, and the storage session it signed in to.
    const QString viewer = m.actingUser(r);
    const auto session = m.accounts().session(r.cookies.value(QStringLiteral("clientsessionid")));
    const QString storage = p.request.value(QStringLiteral("sessionid")).toString();
    // The session id in the command must equal the storage session tied to the cookie's session.
    // The separate empty check keeps a session without a storage sign-in from matching a command
    // that carries no id.
    if (viewer.isNull() || !session || session->storageSession.isEmpty() || session->storageSession != storage)
        return xmlAnswer(answerType, ServiceModel::kSessionError, pathOnly);
    // A video is looked up in its owner's space ("ownerid"); music, which names no owner, in "userid"'s.
    const QString owner = p.request.value(video ? QStringLiteral("ownerid") : QStringLiteral("userid")).toString();
    const ModelNode *n = m.nodeByPath(owner, path);
    if (!n || n->isDir)
        return xmlAnswer(answerType, ServiceModel::kNotFound, pathOnly);
    if (!m.canSee(viewer, *n))
        return xmlAnswer(answerType, ServiceModel::kNoRight, pathOnly);
    if (!isKind(*n, video ? "video" : "audio"))
        return xmlAnswer(answerType, ServiceModel::kBadRequest, pathOnly);
    if (!video)
        return xmlAnswer(answerType, 0, {{"path", path}, {"url", streamUrl(m, viewer, *n)}});
    // "trans_state" 4: the stream is ready (a seeded video's own, else the uploaded bytes as they are);
    // before that, no address and some time left.
    const bool ready = n->transState == 4;
    // A non-empty transcoded stream selects the ".ts" address; otherwise the address has the
    // file's own extension and leads to its bytes.
    const QString url = ready ? streamUrl(m, viewer, *n, !n->stream.isEmpty()) : QString();
    return xmlAnswer(answerType, 0,
                     {{"gcid", QStringLiteral("gc%1").arg(n->id)},
                      {"path", path},
                      {"trans_state", QString::number(n->transState)},
                      {"remain_time", ready ? QStringLiteral("0") : QStringLiteral("60")},
                      {"vod_url", url},
                      {"video_time", "0"},
                      {"bit_rate", "0"},
                      {"fram_rate", "0"}});
}

// ---- page drawing

// 3 by 5 glyphs of the digits and "/".
const char *const kGlyphs[11] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                 "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                 "111101111101111", "111101111001111", "001001010100100"};

// Draws text with its top left corner at x, y, where each glyph dot is a square of cell pixels.
void drawNumber(QPainter &p, const QString &text, int x, int y, int cell)
{
    for (const QChar c : text) {
        // Digits use glyphs 0 to 9 and '/' uses 10. Any other character has a digit value of -1
        // and is left blank, though it still takes up its width.
        const int g = c == u'/' ? 10 : c.digitValue();
        // Dots are stored row by row, three to a row: dot 7 is column 1 (7 % 3) of row 2 (7 / 3).
        if (g >= 0)
            for (int i = 0; i < 15; ++i)
                if (kGlyphs[g][i] == '1')
                    p.fillRect(x + (i % 3) * cell, y + (i / 3) * cell, cell, cell, Qt::black);
        // Three cells of glyph and one of gap; with a cell of 5 each character advances 20 pixels.
        x += 4 * cell;
    }
}

// Drops each escaping backslash and keeps the character after it, so "a\(b\)" becomes "a(b)". A
// lone backslash at the end has nothing to escape and stays.
QString unescapePdf(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == u'\\' && i + 1 < s.size())
            ++i;
        out += s.at(i);
    }
    return out;
}

} // namespace

// Finds page texts by pattern matching on the raw bytes, without parsing the PDF structure, so
// only strings stored uncompressed are seen. The n-th string shown with Tj is taken as the text of
// page n.
QStringList ModelPreviewRoutes::pdfPages(const QByteArray &pdf)
{
    if (!pdf.startsWith("%PDF-"))
        return {};
    static const QRegularExpression count(QStringLiteral("/Type /Pages [^>]*/Count (\\d+)"));
    static const QRegularExpression shown(QStringLiteral("\\(((?:[^()\\\\]|\\\\.)*)\\)\\s*Tj"));
    // Latin-1 maps each byte to one character, so binary parts of the file can't make the
    // conversion fail.
    const QString text = QString::fromLatin1(pdf);
    const auto c = count.match(text);
    // The declared count decides the length of the result and is limited to 1000, which bounds the
    // work a single file can cause. Without a count the list is empty.
    const int pages = c.hasMatch() ? qBound(0, c.captured(1).toInt(), 1000) : 0;
    QStringList out;
    for (auto it = shown.globalMatch(text); it.hasNext() && out.size() < pages;)
        out << unescapePdf(it.next().captured(1));
    // Pages without a string of their own get empty text: a count of 3 with two strings gives a
    // third, empty entry. Strings beyond the count are ignored above.
    while (out.size() < pages)
        out << QString();
    return out;
}

QImage ModelPreviewRoutes::drawPage(const QString &text, int page, int pages)
{
    QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The words as bars, wrapped at the margin, so that the layout follows the text.
    const int margin = 60, line = 28, unit = 9;
    int x = margin, y = 90;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        // Bar width follows word length, capped at 40 characters: 5 letters give 45 pixels, and no
        // bar is wider than 360.
        const int w = int(qMin<qsizetype>(word.size(), 40)) * unit;
        // A word wraps only if something already stands on the line. At the margin it is drawn
        // where it is, since a new line would give it no more room.
        if (x + w > kPageWidth - margin && x > margin) {
            x = margin;
            y += line;
        }
        p.fillRect(x, y, w, 14, QColor(60, 60, 70));
        x += w + unit;
    }
    drawNumber(p, QStringLiteral("%1/%2").arg(page).arg(pages), kPageWidth / 2 - 40, kPageHeight - 70, 5);
    // Painting ends before the image is returned, so no painter is still active on it.
    p.end();
    return image;
}

void ModelPreviewRoutes::install(ServiceModel &model, StandInServer &server)
{
    S::route(model, server, QStringLiteral("/conversion/geturl"), convert);
    S::route(model, server, QStringLiteral("/conversion/page"), page);
    S::route(model, server, QStringLiteral("/file/getAudioDetail"), audioDetail);
    S::route(model, server, QStringLiteral("/media/stream/"), stream);
    // The handler captures the model by reference, so the model must outlive every call to it.
    // Command types other than the two playback ones get an XML error with status 400.
    model.accounts().setOtherXmlHandler([&model](const RecordedRequest &r, const QString &type) {
        if (type == QLatin1String("playvod_req") || type == QLatin1String("playmusic_req"))
            return play(model, r, type);
        return xmlAnswer(QStringLiteral("error_resp"), 400, {});
    });
}
