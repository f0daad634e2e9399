// The text pager and an album page against the plain ways of reading the same bytes.
//
//   bench_viewers [--text-mib N] [--keep DIR]
//
// Writes a text file of N MiB (1024 by default) and a 12,000 x 9,000 JPEG into a temporary folder,
// then runs every case in a process of its own and prints its time and peak resident size:
//   pager-first   the text pager's first page           head-first   `head -c` of one block
//   pager-10000   the pager turned to page 10,000        head-10000   `head -c` of the bytes read
//   readall       QFile::readAll of the whole file
//   album-page    an album page showing the JPEG          qimage       a full QImage decode of it
// A case's peak is its own process's; for `head -c` it is that of the children of the case's
// process (the forked process before it runs head counts too).
#include "QFImageAlbumCell.h"
#include "QFTxtLayoutMeasurer.h"
#include "QFTxtModel.h"
#include "ZorvView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Peak resident size of this process, in KiB.
qint64 peakKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

void report(double ms, qint64 bytes = -1)
{
    std::printf("%.1f %lld %lld\n", ms, static_cast<long long>(peakKiB()), static_cast<long long>(bytes));
}

void writeText(const QString &path, qint64 mib)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the text");
    QByteArray chunk;
    for (int i = 0; chunk.size() < (1 << 20); ++i)
        chunk += QStringLiteral("第%1行 文本分页的测试内容，中文与 English words mixed together. %2\n")
                     .arg(i).arg(QString(i % 40, QLatin1Char('x'))).toUtf8();
    chunk.truncate(1 << 20);
    chunk[chunk.size() - 1] = '\n';
    for (qint64 i = 0; i < mib; ++i)
        f.write(chunk);
}

void writeJpeg(const QString &path)
{
    QImage img(12000, 9000, QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y) {
        uchar *row = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x)
            row[x] = uchar((x / 40 + y / 40) % 2 ? 200 : (x ^ y) & 0xFF);
    }
    QImageWriter w(path, "jpg");
    w.setQuality(80);
    if (!w.write(img))
        qFatal("cannot write the picture");
}

std::unique_ptr<QFTxtModel> pager(const QString &path)
{
    auto *view = new QPlainTextEdit;
    view->setFont(ZorvView::systemFont(15));
    view->resize(653, 564);
    QResizeEvent resize(view->size(), QSize());
    QCoreApplication::sendEvent(view, &resize);
    auto measurer = std::make_shared<QFTxtLayoutMeasurer>(QFTxtLayoutMeasurer::forTextView(view));
    auto model = std::make_unique<QFTxtModel>(path, measurer);
    model->setPageSize(QFTxtModel::kViewerPageSize);
    return model;
}

int runCase(const QString &name, const QString &file)
{
    QElapsedTimer t;
    t.start();
    if (name == QLatin1String("pager-first")) {
        auto model = pager(file);
        const QString page = model->nextPage();
        report(double(t.nsecsElapsed()) / 1e6, qint64(model->pageEnd()));
        return page.isEmpty();
    }
    if (name == QLatin1String("pager-10000")) {
        auto model = pager(file);
        for (int i = 0; i < 10000; ++i)
            if (model->nextPage().isNull())
                return 1;
        report(double(t.nsecsElapsed()) / 1e6, qint64(model->pageEnd()));
        return 0;
    }
    if (name.startsWith(QLatin1String("head-"))) {
        const QString bytes = name.mid(5);
        QProcess head;
        head.setStandardOutputFile(QProcess::nullDevice());
        head.start(QStringLiteral("head"), {QStringLiteral("-c"), bytes, file});
        head.waitForFinished(-1);
        // The peak of `head` itself, not of this process.
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        std::printf("%.1f %ld %lld\n", double(t.nsecsElapsed()) / 1e6, usage.ru_maxrss, bytes.toLongLong());
        return head.exitCode();
    }
    if (name == QLatin1String("readall")) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray all = f.readAll();
        report(double(t.nsecsElapsed()) / 1e6, all.size());
        return all.isEmpty();
    }
    if (name == QLatin1String("album-page")) {
        QFImageAlbumCell page(QRect(0, 0, 655, 484));
        page.displayImagePath(file, QSize(645, 474));
        report(double(t.nsecsElapsed()) / 1e6);
        return !page.isSuccessLoadImage();
    }
    if (name == QLatin1String("qimage")) {
        QImageReader::setAllocationLimit(0); // the whole picture, however large
        const QImage img(file);
        report(double(t.nsecsElapsed()) / 1e6);
        return img.isNull();
    }
    return 2;
}

struct Result {
    double ms = -1;
    qint64 peakKiB = -1;
    qint64 bytes = -1;
};

Result child(const QString &name, const QString &file)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), name, file});
    p.waitForFinished(-1);
    const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
    Result r;
    if (p.exitCode() == 0 && v.size() == 3)
        r = {v[0].toDouble(), v[1].toLongLong(), v[2].toLongLong()};
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOption({QStringLiteral("case"), QStringLiteral("Run one case (internal)."), QStringLiteral("name")});
    cli.addOption({QStringLiteral("text-mib"), QStringLiteral("Size of the text file."), QStringLiteral("MiB"),
                   QStringLiteral("1024")});
    cli.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file of a case."));
    cli.process(app);
    if (cli.isSet(QStringLiteral("case")))
        return runCase(cli.value(QStringLiteral("case")), cli.positionalArguments().value(0));

    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("big.txt"));
    const QString jpeg = dir.filePath(QStringLiteral("big.jpg"));
    std::printf("writing %lld MiB of text and a 12000 x 9000 JPEG...\n", cli.value(QStringLiteral("text-mib")).toLongLong());
    std::fflush(stdout);
    writeText(text, cli.value(QStringLiteral("text-mib")).toLongLong());
    writeJpeg(jpeg);

    const Result first = child(QStringLiteral("pager-first"), text);
    const Result far = child(QStringLiteral("pager-10000"), text);
    const Result headFirst = child(QStringLiteral("head-%1").arg(std::max<qint64>(first.bytes, 1)), text);
    const Result headFar = child(QStringLiteral("head-%1").arg(std::max<qint64>(far.bytes, 1)), text);
    const Result all = child(QStringLiteral("readall"), text);
    const Result page = child(QStringLiteral("album-page"), jpeg);
    const Result full = child(QStringLiteral("qimage"), jpeg);

    const auto row = [](const char *what, const Result &a, const char *ref, const Result &b) {
        std::printf("%-28s %9.1f ms %9lld KiB | %-22s %9.1f ms %9lld KiB | time x%.2f, peak x%.2f\n", what, a.ms,
                    static_cast<long long>(a.peakKiB), ref, b.ms, static_cast<long long>(b.peakKiB),
                    b.ms > 0 ? a.ms / b.ms : 0.0, b.peakKiB > 0 ? double(a.peakKiB) / double(b.peakKiB) : 0.0);
    };
    row("pager: first page", first, "head -c (same bytes)", headFirst);
    row("pager: first page", first, "QFile::readAll", all);
    row("pager: page 10,000", far, "head -c (same bytes)", headFar);
    row("pager: page 10,000", far, "QFile::readAll", all);
    row("album page: 12000 x 9000", page, "full QImage decode", full);
    return 0;
}
