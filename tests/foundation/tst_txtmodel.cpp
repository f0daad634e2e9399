/*
 * Checks how QFTxtModel turns a text file into pages: guessing the encoding, decoding the bytes,
 * splitting the file into blocks and moving forward and back. Most tests encode a known string,
 * write it to a temporary file, read all the pages and compare the joined result with the string.
 * A page ends where the measurer says no more text fits, and a fixed character grid plays that
 * part so that results do not depend on fonts; the last test uses a real text view instead. The
 * block size is set before the first page is asked for, and a null string marks the end in either
 * direction.
 */
#include "QFTxtLayoutMeasurer.h"
#include "QFTxtModel.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringEncoder>
#include <QtTest>

namespace {

// Pages of `lines` lines of `width` characters: each paragraph takes its length / width lines,
// rounded up (at least one); one "\n" ending the page takes none.
class FixedMeasurer : public QFTxtPageMeasurer
{
public:
    FixedMeasurer(int width, int lines) : mWidth(width), mLines(lines) {}
    bool fits(QStringView text) const override
    {
        // Only the view is shortened, not the caller's text. One line feed is dropped, so a page
        // ending in two still counts the empty line between them.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        int used = 0;
        qsizetype run = 0;
        // The loop runs one step past the last character so that a final paragraph without a line
        // feed is counted too. The end test comes first in the condition, which keeps text[i] in
        // range.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == QLatin1Char('\n')) {
                // With a width of 30, a run of 31 gives (31 + 29) / 30 = 2 lines and a run of 30
                // gives 1. An empty paragraph gives 0, which the maximum raises to 1.
                used += std::max<qsizetype>(1, (run + mWidth - 1) / mWidth);
                if (used > mLines)
                    return false;
                run = 0;
            } else {
                ++run;
            }
        }
        return true;
    }

private:
    int mWidth;
    int mLines;
};

QByteArray encoded(const QString &text, const char *encoding, bool mark)
{
    // With mark set, the byte order mark is written before the text; otherwise the bytes start
    // with the first character.
    QStringEncoder enc(encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return enc.encode(text);
}

// A text of many paragraphs of varied lengths, Chinese and Latin, with empty lines.
QString sampleText(int paragraphs)
{
    QString out;
    for (int i = 0; i < paragraphs; ++i) {
        // The lengths jump about: paragraphs 0 to 5 get 0, 37, 74, 111, 148 and 35 characters, or
        // between one and five lines in a 30-wide grid.
        const int len = (i * 37) % 150;
        for (int k = 0; k < len; ++k)
            out += (k % 3 == 0) ? QChar(0x4E00 + (i * 7 + k) % 500) : QChar('a' + (k % 26));
        if (i % 5 == 0)
            out += QStringLiteral(" 😀");
        out += QLatin1Char('\n');
    }
    return out;
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // The counter gives each file its own name, even within one folder. The folder object must
    // outlive the reading, since QTemporaryDir deletes its contents when destroyed.
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("t%1.txt").arg(++n));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

std::unique_ptr<QFTxtModel> pager(const QString &path, quint64 blockSize)
{
    // A page holds six lines of 30 characters, 180 at most besides line feeds, whereas blockSize
    // counts bytes of the file. The two limits are independent.
    auto model = std::make_unique<QFTxtModel>(path, std::make_shared<FixedMeasurer>(30, 6));
    model->setPageSize(blockSize);
    return model;
}

} // namespace

class TestTxtModel : public QObject
{
    Q_OBJECT
private slots:
    void stringEncode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint32>("code");
        // Code 1 is expected for a single byte or for text that opens with a byte order mark, and
        // code 2 for longer text without one.
        QTest::newRow("one byte") << QByteArray("a") << 1;
        QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBFhi") << 1;
        // The length is given because the literal contains a zero byte, where the constructor
        // would otherwise stop.
        QTest::newRow("utf-16 le mark") << QByteArray("\xFF\xFEh\0", 4) << 1;
        QTest::newRow("utf-16 be mark") << QByteArray("\xFE\xFF\0h", 4) << 1;
        QTest::newRow("utf-8 without mark") << QByteArray("\xE4\xB8\xAD\xE6\x96\x87") << 2;
        QTest::newRow("ascii") << QByteArray("plain") << 2;
    }
    void stringEncode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint32, code);
        QCOMPARE(QFTxtModel::stringEncode(bytes.constData(), bytes.size()), code);
        QCOMPARE(QFTxtModel::stringEncode(nullptr, 0), 0);
    }

    void detectEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        const QString zh = QStringLiteral("中文文本");
        QTest::newRow("utf-8 mark") << encoded(zh, "UTF-8", true) << int(QFTxtModel::Utf8);
        QTest::newRow("utf-8 plain") << encoded(zh, "UTF-8", false) << int(QFTxtModel::Utf8);
        // Four characters take 12 bytes; with 11 the last one is incomplete. That must not count
        // against UTF-8, because a sample taken from a larger file can end anywhere.
        QTest::newRow("utf-8 cut at the end") << encoded(zh, "UTF-8", false).chopped(1) << int(QFTxtModel::Utf8);
        QTest::newRow("gb18030") << encoded(zh, "GB18030", false) << int(QFTxtModel::Gb18030);
        QTest::newRow("utf-16 le") << encoded(zh, "UTF-16LE", true) << int(QFTxtModel::Utf16LE);
        QTest::newRow("utf-16 be") << encoded(zh, "UTF-16BE", true) << int(QFTxtModel::Utf16BE);
        // C0 AF is a two-byte spelling of the slash, which strict UTF-8 forbids. A lenient check
        // would accept it and never reach GB18030.
        QTest::newRow("overlong utf-8 is not utf-8") << QByteArray("\xC0\xAF") << int(QFTxtModel::Gb18030);
        QTest::newRow("empty") << QByteArray() << int(QFTxtModel::Utf8);
    }
    void detectEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QCOMPARE(int(QFTxtModel::detectEncoding(bytes)), encoding);
    }

    void undecodableBytesShowAsReplacement()
    {
        // A byte that is no GB18030 character is kept as U+FFFD, the text around it unchanged.
        const QByteArray bytes = encoded(QStringLiteral("前"), "GB18030", false) + "\xFF" + "ok";
        // The letter right after the bad byte must survive, so the decoder may not swallow it as
        // the second half of a two-byte character.
        QCOMPARE(QFTxtModel::decodeText(bytes, QFTxtModel::Gb18030), QStringLiteral("前\uFFFDok"));
    }

    // Every way of reading gives the file's text once, in order.
    void readsTheTextOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("blockSize");
        const QString text = sampleText(120);
        // The expected text has no mark, so the pager has to leave it out of the first page.
        QTest::newRow("utf-8 mark") << encoded(text, "UTF-8", true) << text << quint64(200);
        QTest::newRow("utf-8") << encoded(text, "UTF-8", false) << text << quint64(200);
        QTest::newRow("gb18030") << encoded(text, "GB18030", false) << text << quint64(150);
        // An odd block size puts the nominal block end in the middle of a two-byte unit.
        QTest::newRow("utf-16 le") << encoded(text, "UTF-16LE", true) << text << quint64(301);
        QTest::newRow("utf-16 be") << encoded(text, "UTF-16BE", true) << text << quint64(256);
        QString ascii;
        for (int i = 0; i < 300; ++i)
            ascii += QStringLiteral("line %1 of plain words\n").arg(i);
        QTest::newRow("ascii") << ascii.toLatin1() << ascii << quint64(100);
        QTest::newRow("viewer block size") << encoded(text, "UTF-8", false) << text << QFTxtModel::kViewerPageSize;
        QTest::newRow("one byte") << QByteArray("x") << QStringLiteral("x") << quint64(10);
        // 1200 characters without a line feed fill 40 grid lines, so pages and blocks both have to
        // be cut inside one paragraph.
        const QString noLf = QString(QStringLiteral("无换行")).repeated(400);
        QTest::newRow("no line feed") << encoded(noLf, "UTF-8", false) << noLf << quint64(64);
        QTest::newRow("no line feed, gb18030") << encoded(noLf, "GB18030", false) << noLf << quint64(64);
        const QString tail = QStringLiteral("ends without a line feed ") + text + QStringLiteral("末尾");
        QTest::newRow("last line open") << encoded(tail, "UTF-8", false) << tail << quint64(97);
    }
    void readsTheTextOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(quint64, blockSize);
        QTemporaryDir dir;
        const QString path = writeFile(dir, bytes);

        // Forward to the end.
        auto model = pager(path, blockSize);
        QStringList forward;
        // Before the first page there is nothing to go back to, and asking must not disturb the
        // forward reading that follows.
        QVERIFY(model->prePage().isNull());
        for (QString page = model->nextPage(); !page.isNull(); page = model->nextPage()) {
            // Null ends the loop, so an empty page that is not null would be a step without
            // progress. The cap below stops a pager that never reaches the end.
            QVERIFY(!page.isEmpty());
            forward << page;
            QVERIFY(forward.size() < 100000);
        }
        QCOMPARE(forward.join(QString()), text);
        QVERIFY(model->isFileTail());
        QVERIFY(model->nextPage().isNull());
        // The index equals the number of pages handed out; the extra call that returned null did
        // not advance it.
        QCOMPARE(model->pageIndex(), quint32(forward.size()));

        // Backward from the end, on the same pager.
        QStringList backward{forward.last()};
        for (QString page = model->prePage(); !page.isNull(); page = model->prePage())
            backward.prepend(page);
        QCOMPARE(backward.join(QString()), text);
        QVERIFY(model->isFileHead());
        QVERIFY(model->prePage().isNull());

        // A fresh pager: to the end, back ten pages, forward again.
        auto again = pager(path, blockSize);
        QStringList pages;
        for (QString page = again->nextPage(); !page.isNull(); page = again->nextPage())
            pages << page;
        QStringList back;
        for (int i = 0; i < 10; ++i) {
            const QString page = again->prePage();
            if (page.isNull())
                break;
            back.prepend(page);
        }
        QStringList ahead;
        for (QString page = again->nextPage(); !page.isNull(); page = again->nextPage())
            ahead << page;
        // Going back shows the text before the last page; going forward again continues from the
        // page shown last, up to the end.
        QVERIFY(text.endsWith(back.join(QString()) + pages.last()));
        // A file of one page, such as the single byte, has nothing before it, so both lists stay
        // empty.
        if (!back.isEmpty()) {
            QVERIFY(!ahead.isEmpty());
            // back.first() is the page fetched last, since each one was prepended. Reading on must
            // start right behind it, without a gap or a repeat.
            QVERIFY(text.endsWith(back.first() + ahead.join(QString())));
        }
        QVERIFY(again->isFileTail());
    }

    void emptyFileAndNoPath()
    {
        // An empty file, a missing path and a block size of zero must each give null at once
        // instead of an error page or an endless loop.
        QTemporaryDir dir;
        auto empty = pager(writeFile(dir, QByteArray()), 100);
        QVERIFY(empty->nextPage().isNull());
        QVERIFY(empty->prePage().isNull());
        auto none = pager(QString(), 100);
        QVERIFY(none->nextPage().isNull());
        auto zero = pager(writeFile(dir, "text"), 0);
        QVERIFY(zero->nextPage().isNull());
    }

    // The first line feed at or after the block size lies 60 bytes further on: block 1 ends just after it.
    void blockEndsAfterTheLineFeed()
    {
        QByteArray bytes(10240 + 60, 'a');
        bytes += '\n';
        bytes += QByteArray(500, 'b');
        QTemporaryDir dir;
        auto model = pager(writeFile(dir, bytes), QFTxtModel::kViewerPageSize);
        QVERIFY(!model->nextPage().isNull());
        QVERIFY(!model->pageOffsetArray().isEmpty());
        // The letters fill bytes 0 to 10299 and the line feed is byte 10300, so the next block
        // starts at 10301. The offset marks the end of the block, not of the much shorter first
        // page.
        QCOMPARE(model->pageOffsetArray().first(), quint64(10240 + 61));
    }

    // A line longer than the search limit is cut at a character boundary, not inside a character.
    void overlongLineCutAtCharacter()
    {
        // At three bytes per character the line is longer than one block plus the whole search
        // distance, so the search for a line feed has to give up.
        QString line = QString(QStringLiteral("长")).repeated(int((QFTxtModel::kLineSearchLimit + 4096) / 3 + 100));
        const QByteArray bytes = encoded(line, "UTF-8", false);
        QTemporaryDir dir;
        // A grid of 4000 by 50 keeps the number of pages small for this large text.
        auto model = std::make_unique<QFTxtModel>(writeFile(dir, bytes), std::make_shared<FixedMeasurer>(4000, 50));
        model->setPageSize(4096);
        QString all;
        for (QString page = model->nextPage(); !page.isNull(); page = model->nextPage())
            all += page;
        QCOMPARE(all, line);
        QVERIFY(model->pageOffsetArray().size() >= 2);
        // The file has no mark and each character takes three bytes, so a cut between characters
        // is a multiple of 3.
        QCOMPARE(model->pageOffsetArray().first() % 3, quint64(0));
        QVERIFY(model->pageOffsetArray().first() <= quint64(4096 + 1024 * 1024));
    }

    void removedFileGivesNoMorePages()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, sampleText(60).toUtf8());
        auto model = pager(path, 100);
        QVERIFY(!model->nextPage().isNull());
        QVERIFY(QFile::remove(path));
        // Most of the 60 paragraphs are still unread at this point, so null here comes from the
        // missing file and not from the end of the text.
        QVERIFY(model->nextPage().isNull());
        QVERIFY(model->prePage().isNull());
    }

    // With the text view's own font and size every page fits without a vertical scroll range.
    void realFontPagesFitTheView()
    {
        QPlainTextEdit view;
        view.setReadOnly(true);
        view.setFont(QFont(view.font().family(), 15));
        view.setGeometry(0, 0, 653, 564);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Font, size and scroll bar policy are set and the window is shown before this line,
        // because the measurer is made from the view and has to match how it lays out text.
        auto measurer = std::make_shared<QFTxtLayoutMeasurer>(QFTxtLayoutMeasurer::forTextView(&view));
        QTemporaryDir dir;
        QString text = sampleText(200);
        // A single paragraph of 3300 characters wraps over many lines, so real line wrapping has
        // to be measured as well as line feeds.
        text += QString(QStringLiteral("一段很长的段落没有换行")).repeated(300) + QLatin1Char('\n');
        QFTxtModel model(writeFile(dir, text.toUtf8()), measurer);
        model.setPageSize(QFTxtModel::kViewerPageSize);
        QString all;
        int pages = 0;
        for (QString page = model.nextPage(); !page.isNull(); page = model.nextPage(), ++pages) {
            all += page;
            // A text view shows an empty line after a final line feed, which the measurers do not
            // count, so it is removed before display.
            QString shown = page;
            if (shown.endsWith(QLatin1Char('\n')))
                shown.chop(1);
            view.setPlainText(shown);
            // A maximum of 0 means the text fits completely. The range is kept even though the bar
            // itself is hidden.
            QCOMPARE(view.verticalScrollBar()->maximum(), 0);
        }
        QCOMPARE(all, text);
        QVERIFY(pages > 5);
    }
};

QTEST_MAIN(TestTxtModel)
#include "tst_txtmodel.moc"
