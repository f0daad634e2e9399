/*
 * Checks the lyric parser and the time lookups built on it, using small files written to a
 * temporary directory. The table rows feed whole texts through the parser and compare its sorted
 * lines and header fields as flat strings. The lookup test then covers plain searches, searches
 * that remember the current line, and lyrics with no file or no lines. A final test feeds both
 * layers random text.
 */
#include "LRCParser.h"
#include "QFLyric.h"

#include <QtTest>
#include <QRandomGenerator>

namespace {

// Numbers the files across calls, so that two texts in one directory do not overwrite each other.
// If the file cannot be opened, the returned path names no file.
QString writeLrc(const QTemporaryDir &dir, const QByteArray &text)
{
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("l%1.lrc").arg(++n));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

// Joins the lines in the parser's own order, so a row checks sorting too; no lines give an empty
// string.
QString dump(const LRCParser &p)
{
    QStringList out;
    for (const LRCLineObject &l : p.lrcArray())
        out << QStringLiteral("%1=%2").arg(l.startTime()).arg(l.lrc());
    return out.join(QLatin1Char('|'));
}

} // namespace

class TestLyrics : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("header"); // ar|ti|al|by|offset

        // The digits after the dot count as milliseconds: 00:01.50 is 1 * 1000 + 50 = 1050, and
        // 01:23.45 is 83 * 1000 + 45 = 83045. The title keeps its own colon.
        QTest::newRow("header and lines")
            << QByteArray("[ar:Singer]\n[ti:Song: Part]\n[al:Album]\n[by:Maker]\n[offset:-250]\n"
                          "[00:01.50]one\n[01:23.45]two\n")
            << "1050=one|83045=two" << "Singer|Song|Album|Maker|-250";
        // One text with two tags becomes two entries, placed on either side of the verse by time.
        QTest::newRow("several tags, sorted")
            << QByteArray("[00:09.00][00:03.00]chorus\n[00:05.00]verse\n")
            << "3000=chorus|5000=verse|9000=chorus" << "||||0";
        QTest::newRow("tag without text, no bracket, empty")
            << QByteArray("[00:01.00]\nplain\n\n[00:02.00]two") << "2000=two" << "||||0";
        // A bad tag drops out alone: the second line keeps its good tag and its text.
        QTest::newRow("tag without digits skipped")
            << QByteArray("[00:0x.00]bad\n[00:01.00][ab:cd.ef]ok\n[xx]none\n") << "1000=ok" << "||||0";
        QTest::newRow("no [00: splits at first good line")
            << QByteArray("[ti:T]\n[by:B]\n[01:00.00]late\n[02:00.00]later\n") << "60000=late|120000=later"
            << "|T||B|0";
        QTest::newRow("no good tag") << QByteArray("[ti:T]\nwords\n[x]y\n") << "" << "|T|||0";
        QTest::newRow("empty") << QByteArray() << "" << "||||0";
        // A fraction of one digit is too short, so even [00:01.0] yields no line.
        QTest::newRow("short tags") << QByteArray("[0]a\n[00:0]b\n[00:01.0]c\n") << "" << "||||0";
    }
    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, lines);
        QFETCH(QString, header);
        QTemporaryDir dir;
        LRCParser p;
        p.parseLRC(writeLrc(dir, text));
        QCOMPARE(dump(p), lines);
        QCOMPARE(p.totalLine(), qint32(p.lrcArray().size()));
        // Unset fields join as empty text and the offset defaults to 0, hence "||||0" in rows
        // without a header.
        const QString h = QStringList{p.author(), p.title(), p.album(), p.byWorker(), QString::number(p.offset())}
                              .join(QLatin1Char('|'));
        QCOMPARE(h, header);
    }

    void lookups()
    {
        QTemporaryDir dir;
        QFLyric lyric(writeLrc(dir, "[00:01.00]a\n[00:02.00]b\n[00:03.00]c\n"));
        QCOMPARE(lyric.textForTime(0), QStringLiteral("a"));
        // The lookup picks the first line that starts at or after the time: 1500 lies past a
        // (1000), so b (2000) is returned. Beyond the last start the last line stays.
        QCOMPARE(lyric.textForTime(1500), QStringLiteral("b"));
        QCOMPARE(lyric.textForTime(2000), QStringLiteral("b"));
        QCOMPARE(lyric.textForTime(99999), QStringLiteral("c"));
        QCOMPARE(lyric.textForTimeWithPlaybackStatus(1500), QStringLiteral("b"));
        QCOMPARE(lyric.parser()->currentLine(), 1);
        QCOMPARE(lyric.textForTimeWithPlaybackStatus(0), QStringLiteral("b")); // never moves back
        QCOMPARE(lyric.textForTimeWithPlaybackStatus(99999), QStringLiteral("c"));
        lyric.parser()->setCurrentLine(42); // out of range: kept within the lines
        QCOMPARE(lyric.textForTimeWithPlaybackStatus(0), QStringLiteral("c"));

        // A file that does not exist leaves no parser, while a file without lines is checked
        // through its lookups; both give null text.
        QFLyric missing(dir.filePath(QStringLiteral("none.lrc")));
        QVERIFY(!missing.parser());
        QVERIFY(missing.textForTime(1).isNull());
        QVERIFY(missing.textForTimeWithPlaybackStatus(1).isNull());
        QFLyric empty(writeLrc(dir, "[ti:x]\n"));
        QVERIFY(empty.textForTime(1).isNull());
        QVERIFY(empty.textForTimeWithPlaybackStatus(1).isNull());

        LRCLineObject fromDict(QVariantMap{{QStringLiteral("lrc"), QStringLiteral("t")}, {QStringLiteral("startTime"), 12}});
        QCOMPARE(fromDict.startTime(), 12);
        QCOMPARE(fromDict.lrc(), QStringLiteral("t"));
        LRCLineObject later;
        later.setStartTime(20);
        QCOMPARE(fromDict.timeSort(later), -1);
        QCOMPARE(later.timeSort(fromDict), 1);
        QCOMPARE(later.timeSort(later), 0);
    }

    // Random bytes built from the format's own characters never crash the parser or the lookups.
    void fuzz()
    {
        QTemporaryDir dir;
        // The fixed seed makes a failing round repeat with the same text.
        QRandomGenerator rng(1234);
        // Bytes are drawn singly, so multi-byte characters can come out cut in the middle.
        const QByteArray alphabet("[]:.0123456789\n\r atio-ÿ\xe4\xb8\xad");
        for (int round = 0; round < 300; ++round) {
            QByteArray text;
            // Lengths run from 0 to 199, so an empty file is possible and must still give a
            // parser.
            const int len = int(rng.bounded(200));
            for (int i = 0; i < len; ++i)
                text += alphabet.at(int(rng.bounded(alphabet.size())));
            QFLyric lyric(writeLrc(dir, text));
            QVERIFY(lyric.parser());
            for (float t : {-1.0f, 0.0f, 1000.0f, 1e9f}) {
                lyric.textForTime(t);
                lyric.textForTimeWithPlaybackStatus(t);
            }
            for (const LRCLineObject &l : lyric.parser()->lrcArray())
                QVERIFY(l.startTime() >= 0);
        }
    }
};

QTEST_MAIN(TestLyrics)
#include "tst_lyrics.moc"
