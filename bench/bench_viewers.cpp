// The text pager and an album page against the plain ways of reading the same bytes.
//
//   bench_viewers [--text-mib N] [--rounds R]
//
// Writes a text file of N MiB (1024 by default) and a 12,000 x 9,000 colour JPEG into a temporary
// folder, then runs every case in a process of its own and prints its time and peak resident size:
//   pager-first   the text pager's first page           head-first   `head -c` of one block
//                                                        layout-first a bare QTextLayout of the first
//                                                                     page's bytes in the pager's font
//   pager-10000   the pager turned to page 10,000        head-10000   `head -c` of the bytes read
//   readall       QFile::readAll of the whole file
//   album-page    an album page showing the JPEG          qimage       a full QImage decode of it
// Each case runs R times (3 unless given), the cases taking turns; the medians are printed, with the
// quartiles of the ratios within a turn. The album's memory is also given as a share of the decoded
// picture (width x height x 4 bytes), over the resident size of an empty case process.
// A case's peak is its own process's; for `head -c` it is that of the children of the case's
// process (the forked process before it runs head counts too).
#include "BenchTiming.h"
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
#include <QTextLayout>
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

constexpr int kPictureWidth = 12000;
constexpr int kPictureHeight = 9000;

void writeJpeg(const QString &path)
{
    QImage img(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const bool square = (x / 40 + y / 40) % 2;
            row[x] = square ? qRgb(200, 120 + (x >> 7) % 100, 60 + (y >> 7) % 150)
                            : qRgb((x ^ y) & 0xFF, (x * 3 + y) & 0xFF, (y * 2) & 0xFF);
        }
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
    if (name == QLatin1String("layout-first")) {
        // The first page's bytes laid out in the pager's font and width, line by line, as one layout.
        QFile f(file);
        const qint64 bytes = QByteArray(qgetenv("BENCH_LAYOUT_BYTES")).toLongLong();
        if (!f.open(QIODevice::ReadOnly) || bytes <= 0)
            return 1;
        const QString text = QString::fromUtf8(f.read(bytes));
        QFont font = QApplication::font();
        font.setPixelSize(15);
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines)
            line.setLineWidth(645);
        layout.endLayout();
        report(double(t.nsecsElapsed()) / 1e6, bytes);
        return lines == 0;
    }
    if (name == QLatin1String("empty")) {
        report(double(t.nsecsElapsed()) / 1e6);
        return 0;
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

Result child(const QString &name, const QString &file, qint64 layoutBytes = 0)
{
    QProcess p;
    if (layoutBytes > 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BENCH_LAYOUT_BYTES"), QString::number(layoutBytes));
        p.setProcessEnvironment(env);
    }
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
    cli.addOption({QStringLiteral("rounds"), QStringLiteral("Turns of the cases."), QStringLiteral("R"),
                   QStringLiteral("3")});
    cli.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file of a case."));
    cli.process(app);
    if (cli.isSet(QStringLiteral("case")))
        return runCase(cli.value(QStringLiteral("case")), cli.positionalArguments().value(0));

    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("big.txt"));
    const QString jpeg = dir.filePath(QStringLiteral("big.jpg"));
    const int rounds = std::max(1, cli.value(QStringLiteral("rounds")).toInt());
    std::printf("writing %lld MiB of text and a %d x %d colour JPEG...\n",
                cli.value(QStringLiteral("text-mib")).toLongLong(), kPictureWidth, kPictureHeight);
    std::fflush(stdout);
    writeText(text, cli.value(QStringLiteral("text-mib")).toLongLong());
    writeJpeg(jpeg);

    // The cases take turns, round by round.
    enum { First, Far, Layout, HeadFirst, HeadFar, All, Page, Full, Empty, Cases };
    std::vector<std::vector<Result>> results(Cases);
    for (int r = 0; r < rounds; ++r) {
        const Result first = child(QStringLiteral("pager-first"), text);
        const Result far = child(QStringLiteral("pager-10000"), text);
        results[First].push_back(first);
        results[Far].push_back(far);
        results[Layout].push_back(child(QStringLiteral("layout-first"), text, std::max<qint64>(first.bytes, 1)));
        results[HeadFirst].push_back(child(QStringLiteral("head-%1").arg(std::max<qint64>(first.bytes, 1)), text));
        results[HeadFar].push_back(child(QStringLiteral("head-%1").arg(std::max<qint64>(far.bytes, 1)), text));
        results[All].push_back(child(QStringLiteral("readall"), text));
        results[Page].push_back(child(QStringLiteral("album-page"), jpeg));
        results[Full].push_back(child(QStringLiteral("qimage"), jpeg));
        results[Empty].push_back(child(QStringLiteral("empty"), text));
    }
    const auto msOf = [&](int c) {
        std::vector<double> v;
        for (const Result &r : results[c])
            v.push_back(r.ms);
        return v;
    };
    const auto peakOf = [&](int c) {
        std::vector<double> v;
        for (const Result &r : results[c])
            v.push_back(double(r.peakKiB));
        return BenchSpread::of(v).median;
    };
    std::printf("%d rounds; medians, the ratios' quartiles in brackets\n", rounds);
    const auto row = [&](const char *what, int a, const char *ref, int b) {
        const BenchSpread ratio = BenchSpread::of(benchRatios(msOf(a), msOf(b)));
        std::printf("%-28s %9.1f ms %9.0f KiB | %-22s %9.1f ms %9.0f KiB | time x%s, peak x%.2f\n", what,
                    BenchSpread::of(msOf(a)).median, peakOf(a), ref, BenchSpread::of(msOf(b)).median, peakOf(b),
                    ratio.text().c_str(), peakOf(b) > 0 ? peakOf(a) / peakOf(b) : 0.0);
    };
    row("pager: first page", First, "head -c (same bytes)", HeadFirst);
    row("pager: first page", First, "bare QTextLayout", Layout);
    row("pager: first page", First, "QFile::readAll", All);
    row("pager: page 10,000", Far, "head -c (same bytes)", HeadFar);
    row("pager: page 10,000", Far, "QFile::readAll", All);
    row("album page: 12000 x 9000", Page, "full QImage decode", Full);
    const double decodedKiB = double(kPictureWidth) * kPictureHeight * 4 / 1024;
    std::printf("album page peak memory: %.0f KiB, %.1f%% of the decoded picture (%.0f KiB; goal at most 15%%); "
                "over an empty case process (%.0f KiB): %.0f KiB, %.1f%%\n",
                peakOf(Page), 100 * peakOf(Page) / decodedKiB, decodedKiB, peakOf(Empty), peakOf(Page) - peakOf(Empty),
                100 * (peakOf(Page) - peakOf(Empty)) / decodedKiB);
    std::printf("pager first page: %s ms (goal under 16 ms)\n", BenchSpread::of(msOf(First)).text("%.1f").c_str());
    return 0;
}
