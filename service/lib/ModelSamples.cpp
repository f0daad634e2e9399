/*
 * Makes the bytes of sample files from a short description: pictures, texts, PDFs, archives,
 * sounds and videos, and the thumbnails cut from pictures. A request goes through a cache in
 * memory keyed by description and file name; on a miss the kind is chosen, the numbers are clamped
 * to sensible ranges and the matching generator runs. The output depends on the seed and the other
 * given values, not on chance, so repeated runs can be compared. Videos are additionally handed to
 * VideoWriter's cache with a folder.
 */
#include "ModelSamples.h"

#include "GifWriter.h"
#include "VideoWriter.h"
#include "ZorvPaths.h"
#include "ZorvScaledPicture.h"

#include <QStringEncoder>

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtMath>

#include <zip.h>
#include <lame/lame.h>

#include <vector>

namespace {

// An empty second group means that only the width is given and the height follows from the
// picture.
const QRegularExpression kSized(QStringLiteral("^(\\d+)X(\\d*)$"));
const QRegularExpression kSquare(QStringLiteral("^sqX(\\d+)$"));

QByteArray pdfEscape(const QString &text)
{
    QByteArray out;
    // A parenthesis or backslash inside a PDF string literal has a meaning of its own, so it is
    // escaped; otherwise a title such as "a)" would end the string early.
    for (const char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

QString ModelSamples::kindOf(const QString &fileName)
{
    // A name without a dot is taken whole as its extension, so a file called just "pdf" counts as
    // a document.
    const QString ext = fileName.section(u'.', -1).toLower();
    if (QStringList{"jpg", "jpeg", "png", "gif", "bmp", "heic", "heif"}.contains(ext))
        return QStringLiteral("picture");
    if (QStringList{"txt", "log", "ini", "md"}.contains(ext))
        return QStringLiteral("text");
    if (QStringList{"pdf", "doc", "docx", "xls", "ppt"}.contains(ext))
        return QStringLiteral("document");
    if (QStringList{"zip", "rar"}.contains(ext))
        return QStringLiteral("archive");
    if (QStringList{"wav", "mp3", "aac"}.contains(ext))
        return QStringLiteral("audio");
    if (QStringList{"mp4", "mov", "avi", "rmvb"}.contains(ext))
        return QStringLiteral("video");
    return QStringLiteral("other");
}

ModelSamples::Sample ModelSamples::make(const QVariantMap &content, const QString &fileName)
{
    // A sample is a function of its description and name alone; a process that loads the model again (every
    // test case does) takes the bytes made the first time.
    static QMutex mutex;
    static QHash<QByteArray, Sample> made;
    // The name belongs in the key because it affects the bytes: the same picture description gives
    // PNG for "a.png" and JPEG for "a.jpg". The zero byte keeps the two parts apart.
    const QByteArray key = QJsonDocument(QJsonObject::fromVariantMap(content)).toJson(QJsonDocument::Compact)
        + '\0' + fileName.toUtf8();
    {
        QMutexLocker lock(&mutex);
        const auto it = made.constFind(key);
        if (it != made.cend())
            return *it;
    }
    // The lock is not held while the sample is made, so a slow video does not hold up other
    // callers. Two threads may then make the same sample at once; the later insert replaces the
    // earlier one.
    Sample s = makeNew(content, fileName);
    QMutexLocker lock(&mutex);
    made.insert(key, s);
    return s;
}

ModelSamples::Sample ModelSamples::makeNew(const QVariantMap &content, const QString &fileName)
{
    Sample s;
    // A "kind" in the description wins over the extension. The animated kind "gif" can be reached
    // only this way, since kindOf calls a .gif name a picture.
    s.kind = content.value(QStringLiteral("kind"), kindOf(fileName)).toString();
    if (s.kind == QLatin1String("picture")) {
        // The clamping keeps a zero or huge size in a description from giving an unusable image.
        const int w = qBound(8, content.value(QStringLiteral("w"), 640).toInt(), 4096);
        const int h = qBound(8, content.value(QStringLiteral("h"), 480).toInt(), 4096);
        const QString ext = fileName.section(u'.', -1).toLower();
        const QByteArray format = (ext == QLatin1String("png")) ? "PNG" : "JPG";
        s.bytes = picture(w, h, content.value(QStringLiteral("seed"), 1).toInt(), format);
        s.size = QSize(w, h);
    } else if (s.kind == QLatin1String("gif")) {
        // An animated picture, written here: Qt has no GIF writer.
        const int w = qBound(8, content.value(QStringLiteral("w"), 320).toInt(), 2048);
        const int h = qBound(8, content.value(QStringLiteral("h"), 240).toInt(), 2048);
        const int frames = qBound(1, content.value(QStringLiteral("frames"), 4).toInt(), 16);
        s.bytes = GifWriter::encode(GifWriter::sampleFrames(w, h, frames, content.value(QStringLiteral("seed"), 1).toInt()), 20);
        // Callers see an animated sample as an ordinary picture; "gif" serves only to choose the
        // generator.
        s.kind = QStringLiteral("picture");
        s.size = QSize(w, h);
    } else if (s.kind == QLatin1String("text")) {
        s.bytes = text(content);
    } else if (s.kind == QLatin1String("document")) {
        s.bytes = document(content.value(QStringLiteral("title"), fileName).toString(),
                           qBound(1, content.value(QStringLiteral("pages"), 1).toInt(), 20));
    } else if (s.kind == QLatin1String("archive")) {
        s.bytes = archive(content.value(QStringLiteral("entries")).toMap(),
                          content.value(QStringLiteral("names")).toString() == QLatin1String("gb18030"));
    } else if (s.kind == QLatin1String("video")) {
        VideoWriter::Clip clip;
        clip.size = QSize(qBound(16, content.value(QStringLiteral("w"), 480).toInt(), 1920),
                          qBound(16, content.value(QStringLiteral("h"), 360).toInt(), 1080));
        clip.seconds = qBound(0.2, content.value(QStringLiteral("seconds"), 2.0).toDouble(), 10.0);
        clip.seed = content.value(QStringLiteral("seed"), 1).toInt();
        clip.hz = content.value(QStringLiteral("hz"), 440).toInt();
        s.bytes = VideoWriter::cached(clip, VideoWriter::Container::Mp4, videoCache());
        s.size = clip.size;
        // The stream repeats the clip's length, seed and tone at the fixed stream size, in an
        // MPEG-TS container, while the file itself is an MP4 in the described size. s.size reports
        // the file's size, not the stream's.
        VideoWriter::Clip streamed = clip;
        streamed.size = QSize(kStreamWidth, kStreamHeight);
        // "stream": "damaged": the service serves bytes that no player can read.
        s.stream = content.value(QStringLiteral("stream")).toString() == QLatin1String("damaged")
            ? QByteArray("this is no video stream\n").repeated(2048)
            : VideoWriter::cached(streamed, VideoWriter::Container::MpegTs, videoCache());
        // The poster is the clip's first frame at the file's size, so it matches what the video
        // opens with.
        QBuffer buffer(&s.poster);
        buffer.open(QIODevice::WriteOnly);
        VideoWriter::frame(clip, 0).save(&buffer, "JPG", 85);
    } else if (s.kind == QLatin1String("audio")) {
        const double seconds = qBound(0.1, content.value(QStringLiteral("seconds"), 1.0).toDouble(), 30.0);
        const int hz = content.value(QStringLiteral("hz"), 440).toInt();
        // Only an .mp3 name gets MP3 data; other audio names receive the WAV bytes.
        s.bytes = fileName.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive) ? mp3(seconds, hz) : audio(seconds, hz);
    } else {
        s.bytes = content.value(QStringLiteral("text")).toString().toUtf8();
    }
    return s;
}

QString ModelSamples::videoCache()
{
    return ZorvPaths::dataFolder() + QStringLiteral("/zorv-service/samples");
}

// {"text": "...", "repeat": n, "encoding": "UTF-8" | "GB18030" | "UTF-16LE" | "UTF-16BE", "mark": true}:
// the text n times over, in the encoding, with a byte-order mark when asked.
QByteArray ModelSamples::text(const QVariantMap &content)
{
    const QString one = content.value(QStringLiteral("text")).toString();
    const int repeat = qBound(1, content.value(QStringLiteral("repeat"), 1).toInt(), 100000);
    const QString whole = one.repeated(repeat);
    const QString encoding = content.value(QStringLiteral("encoding"), QStringLiteral("UTF-8")).toString();
    const bool mark = content.value(QStringLiteral("mark")).toBool();
    QStringEncoder encoder(encoding.toLatin1().constData(),
                           mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    // An encoding name that Qt does not know falls back to plain UTF-8, and then no byte-order
    // mark is written even if one was asked for.
    if (!encoder.isValid())
        return whole.toUtf8();
    return encoder.encode(whole);
}

QByteArray ModelSamples::picture(int width, int height, int seed, const QByteArray &format)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The seed turns the hue in steps of 47 degrees, with the lower colour 150 degrees further on:
    // seed 1 gives 47 and 197.
    const QColor top = QColor::fromHsv((seed * 47) % 360, 120, 235);
    const QColor bottom = QColor::fromHsv((seed * 47 + 150) % 360, 200, 120);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, top);
    sky.setColorAt(1, bottom);
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A sun and a few hills, placed by the seed.
    p.setBrush(QColor(255, 240, 180, 220));
    // For a 640 x 480 picture with seed 1 the sun has radius 60 and its centre at x = 640 * 3 / 8
    // = 240, y = 120.
    const int r = qMax(4, qMin(width, height) / 8);
    p.drawEllipse(QPoint(width * (2 + seed % 5) / 8, height / 4), r, r);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor::fromHsv((seed * 31 + i * 40) % 360, 160, 90 + i * 30, 230));
        const int cx = width * ((seed + i * 3) % 7) / 6;
        // The centres lie a sixth of the height below the lower edge, so only the tops of the
        // ellipses show as hills. At height 480 the centre is at 560 and the top at 320.
        p.drawEllipse(QPoint(cx, height + height / 6), width / 2 + i * width / 8, height / 2);
    }
    // The painter must finish before the image is saved.
    p.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format.constData(), 85);
    return out;
}

QByteArray ModelSamples::document(const QString &title, int pages)
{
    // A small PDF: a catalog, a page tree and one page with a line of text per page.
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    QByteArray kids;
    // Objects are numbered by their place in the list: 1 catalog, 2 page tree, 3 font, then a page
    // and its content in turn. Page i is object 4 + 2i and its content 5 + 2i, so two pages give
    // pages 4 and 6 with contents 5 and 7. An object inserted before them would shift these
    // references.
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(pages) + " >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    // The two encodings agree only for pure ASCII. A title with an accented or Chinese letter is
    // replaced, since the simple font text here could not carry it reliably.
    const QString latin = title.toLatin1() == title.toUtf8() ? title : QStringLiteral("Document");
    for (int i = 0; i < pages; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                   "/Contents " + QByteArray::number(5 + 2 * i) + " 0 R >>";
        const QByteArray text = "BT /F1 24 Tf 72 760 Td (" + pdfEscape(latin) + " - page " + QByteArray::number(i + 1)
                                + ") Tj ET";
        objects << "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream";
    }
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is noted before the object is appended, because the cross-reference table
        // must point at its first byte. The header line is 9 bytes long, so object 1 starts at 9.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A cross-reference entry must be exactly 20 bytes: ten digits, then the ten characters that
    // follow, with the blank before the line feed. Readers compute an entry's position from this
    // width.
    for (const qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray ModelSamples::archive(const QVariantMap &entries, bool gb18030Names)
{
    // The zip library writes to a path here, so the archive is built in a temporary folder, read
    // back and removed with the folder on return.
    QTemporaryDir dir;
    if (!dir.isValid())
        return QByteArray();
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("sample.zip")));
    zipFile zf = zipOpen(path.constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return QByteArray();
    QStringEncoder gb18030("GB18030");
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QByteArray name = gb18030Names ? QByteArray(gb18030.encode(it.key())) : it.key().toUtf8();
        const QByteArray data = it.value().toString().toUtf8();
        // The zeroed info takes no time from the clock, so the entry's date does not vary between
        // runs.
        zip_fileinfo info{};
        // Bit 11: names are UTF-8; without it, as older packers wrote them, in the local code page.
        if (zipOpenNewFileInZip4(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                 0, 0, gb18030Names ? 0 : 1 << 11) != ZIP_OK)
            continue;
        zipWriteInFileInZip(zf, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zf);
    }
    // Closing writes the central directory, so the file can be read back only afterwards.
    zipClose(zf, nullptr);
    QFile f(QFile::decodeName(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray ModelSamples::audio(double seconds, int hz)
{
    const int rate = 8000;
    const int samples = int(seconds * rate);
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header contributes 36. One
    // second has 8000 samples of 2 bytes, so the data size is 16000 and this field 16036.
    s << quint32(36 + samples * 2);
    s.writeRawData("WAVEfmt ", 8);
    // The format fields in order: a 16-byte block, PCM, one channel, the sample rate, bytes per
    // second, bytes per sample frame and bits per sample. A change of width or channels must be
    // carried through the last three and both sizes.
    s << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(samples * 2);
    for (int i = 0; i < samples; ++i)
        s << qint16(8000 * qSin(2 * M_PI * hz * i / rate));
    return out;
}

QByteArray ModelSamples::mp3(double seconds, int hz, int tagBytes, QByteArray *pcm)
{
    const int samples = int(seconds * kMp3Rate);
    std::vector<short> tone(size_t(qMax(0, samples)));
    for (int i = 0; i < samples; ++i)
        tone[size_t(i)] = short(8000 * qSin(2 * M_PI * hz * i / kMp3Rate));
    // The raw tone is handed out before encoding, so it is filled in even when the encoder fails
    // and the returned bytes are empty.
    if (pcm)
        *pcm = QByteArray(reinterpret_cast<const char *>(tone.data()), qsizetype(tone.size() * sizeof(short)));

    QByteArray out;
    // ID3v2.3 header (size as four 7-bit bytes), one title frame, zero padding.
    const int body = qMax(32, tagBytes - 10);
    // The length is given explicitly because the literal contains zero bytes, at which a plain C
    // string would end.
    out += QByteArray("ID3\x03\x00\x00", 6);
    for (int shift = 21; shift >= 0; shift -= 7)
        out += char((body >> shift) & 0x7f);
    // The leading zero byte is the frame's text encoding (ISO-8859-1) and counts in the frame
    // size.
    const QByteArray title("\x00tone", 5);
    out += "TIT2";
    const quint32 frameSize = quint32(title.size());
    // Unlike the tag size above, a frame size in ID3v2.3 is a plain big-endian number with full
    // 8-bit bytes. The two zero bytes after it are the frame's flags.
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((frameSize >> shift) & 0xff);
    out += QByteArray(2, '\0');
    out += title;
    out += QByteArray(10 + body - out.size(), '\0');

    lame_global_flags *gf = lame_init();
    if (!gf)
        return QByteArray();
    lame_set_in_samplerate(gf, kMp3Rate);
    lame_set_out_samplerate(gf, kMp3Rate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 64);
    // Without this LAME would put an information frame ahead of the sound.
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_quality(gf, 5);
    // The settings take effect here, so they must be made before this call; from here on each way
    // out closes the encoder.
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return QByteArray();
    }
    // The worst-case output size that LAME names for a single call: 1.25 times the samples plus
    // 7200 bytes.
    std::vector<unsigned char> buffer(size_t(1.25 * samples + 7200));
    int n = lame_encode_buffer(gf, tone.data(), nullptr, samples, buffer.data(), int(buffer.size()));
    if (n > 0)
        out.append(reinterpret_cast<const char *>(buffer.data()), n);
    // The encoder holds back samples until it has whole frames; without the flush the end of the
    // tone would be missing.
    n = lame_encode_flush(gf, buffer.data(), int(buffer.size()));
    if (n > 0)
        out.append(reinterpret_cast<const char *>(buffer.data()), n);
    lame_close(gf);
    return out;
}

QSize ModelSamples::thumbSize(const QSize &source, const QString &sizeArg)
{
    static const QHash<QString, QString> fixed{{"t", "96X"}, {"st", "96X"}, {"s", "180X"}, {"m", "240X"},
                                                {"l", "500X"}};
    // The short names stand for a width with free height; an argument that is no short name is
    // used as it is.
    const QString arg = fixed.value(sizeArg, sizeArg);
    if (source.isEmpty())
        return QSize();
    // A square is the one form that ignores the source's shape, so the caller has to crop.
    if (const auto m = kSquare.match(arg); m.hasMatch()) {
        const int side = qBound(1, m.captured(1).toInt(), 2048);
        return QSize(side, side);
    }
    if (const auto m = kSized.match(arg); m.hasMatch()) {
        const int w = qBound(1, m.captured(1).toInt(), 2048);
        // A box: the picture fitted inside it, its aspect kept.
        if (!m.captured(2).isEmpty())
            return source.scaled(w, qBound(1, m.captured(2).toInt(), 2048), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // Width only: 640 x 480 at "m" gives 240 x 180. The product is taken in 64 bits so that
        // large heights do not overflow.
        return QSize(w, qMax(1, int(qint64(source.height()) * w / source.width())));
    }
    // An argument of no known form gets a box of 180 x 180, whereas "s" fixes only the width.
    return source.scaled(180, 180, Qt::KeepAspectRatio);
}

QByteArray ModelSamples::thumbnail(const QByteArray &bytes, const QString &sizeArg)
{
    // The picture is read no larger than the thumbnail needs: its header gives the size.
    const QSize size = thumbSize(ZorvScaledPicture::size(bytes), sizeArg);
    // Bytes without a readable picture size end here, as thumbSize returns an invalid size for an
    // empty source.
    if (!size.isValid())
        return QByteArray();
    const QImage image = ZorvScaledPicture::readCovering(bytes, size);
    if (image.isNull())
        return QByteArray();
    // For a square the picture is scaled to cover it and cut from the top left: 640 x 480 at
    // "sqX100" is scaled to 133 x 100 and loses its right edge. Otherwise the aspect is already
    // settled in the size. The test reads the raw argument, which agrees with thumbSize only while
    // no short name stands for a square.
    const QImage scaled = kSquare.match(sizeArg).hasMatch()
        ? image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
              .copy(QRect(QPoint(0, 0), size))
        : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    scaled.save(&buffer, "JPG", 80);
    return out;
}
