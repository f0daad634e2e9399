/*
 * Builds zip files through minizip from a list of entries, and lists a directory tree as sorted
 * relative paths. An entry with no false size is compressed by minizip, which measures its length
 * and checksum itself. An entry that declares one is deflated here first and written in raw mode,
 * because minizip then records the size and checksum it is handed.
 */
#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>

#include <minizip/zip.h>
#include <zlib.h>

// Zip archives written for tests, hostile ones included: any entry name, links, modes and declared
// sizes that lie.
struct ZipEntry {
    // Passed on as a C string, so the stored name ends at the first zero byte.
    QByteArray name;
    QByteArray data;
    bool utf8 = false;
    // Replaces mode by 0120777, a symbolic link; data is then the link's target.
    bool link = false;
    quint32 mode = 0100755; // unix mode in the archive; never applied
    qint64 lieSize = -1;    // declared uncompressed size, when not the real one
};

inline QByteArray rawDeflate(const QByteArray &data)
{
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst case, so one deflate call with Z_FINISH can end the stream; the
    // array is cut to the real length afterwards.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))), Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

inline bool makeZip(const QString &path, const QList<ZipEntry> &entries)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    for (const ZipEntry &e : entries) {
        zip_fileinfo zi{};
        // The Unix mode sits in the upper 16 bits: 0100755 is 0x81ED and becomes 0x81ED0000.
        zi.external_fa = uLong(e.link ? 0120777 : e.mode) << 16;
        const bool raw = e.lieSize >= 0;
        if (zipOpenNewFileInZip4_64(zf, e.name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6,
                                    raw ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20,
                                    e.utf8 ? (1 << 11) : 0, 1)
            != ZIP_OK)
            return false;
        const QByteArray body = raw ? rawDeflate(e.data) : e.data;
        if (!body.isEmpty() && zipWriteInFileInZip(zf, body.constData(), unsigned(body.size())) != ZIP_OK)
            return false;
        if (raw) {
            // The checksum is that of the real data, so the size is the one value that lies.
            const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(e.data.constData()), uInt(e.data.size()));
            zipCloseFileInZipRaw64(zf, ZPOS64_T(e.lieSize), crc);
        } else {
            zipCloseFileInZip(zf);
        }
    }
    return zipClose(zf, nullptr) == ZIP_OK;
}


// Every path under root (files, folders, links, hidden ones), relative to it and sorted.
inline QStringList treeUnder(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(root.size());
    out.sort();
    return out;
}
