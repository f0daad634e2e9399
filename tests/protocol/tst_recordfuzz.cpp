// Feeds generated and mutated answers to every record factory: no crash (run under ASan and UBSan
// in CI), nothing given gives nothing, and no record keeps a URL that is not a web URL.

#include "AnswerGenerator.h"
#include "AnswerValue.h"
#include "FixtureAnswers.h"
#include "JSONLoader.h"
#include "RecordFactories.h"
#include "RecordSupport.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

namespace {
using namespace RecordFactories;

// Gathers the keys of all maps at any depth, going through lists as well; plain values end the
// descent. The set drops repeats.
void collectKeys(const QVariant &v, QSet<QString> &keys)
{
    if (AnswerValue::isMap(v)) {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            keys.insert(it.key());
            collectKeys(it.value(), keys);
        }
    } else if (AnswerValue::isList(v)) {
        for (const QVariant &e : v.toList())
            collectKeys(e, keys);
    }
}

} // namespace

// Preparation fills the factories, the fixture answers and the keys found in them. Each test then
// makes answers from these and passes them to feed(), while problems gather in the shared faults
// list until expectNoFaults() turns them into a test failure. A test that ends without that call
// would leave its faults to the next one.
class TestRecordFuzz : public QObject
{
    Q_OBJECT

    QList<Factory> mFactories;
    QList<QVariantMap> mFixtures;
    QStringList mKeys;
    // Counts the records built by feed(); only fixtureAnswers() resets and reads it.
    int mBuilt = 0;

    // Every map found in the answer goes to every factory, not just the one it was made for, so
    // each factory also meets shapes that belong to others.
    void feed(const QVariantMap &answer, int innerLimit = 6)
    {
        for (const QVariantMap &m : innerMaps(answer, innerLimit))
            for (const Factory &f : std::as_const(mFactories))
                mBuilt += f.build(m) ? 1 : 0;
    }

    void expectNoFaults()
    {
        // The list is copied and cleared before the check, because a failing QVERIFY2 returns at
        // once and the same faults would be reported again by the next test.
        const QString text = faults.join(QLatin1Char('\n'));
        faults.clear();
        QVERIFY2(text.isEmpty(), qPrintable(text));
    }

private Q_SLOTS:
    // Qt Test runs this before the data functions too, which matters because extremeShapes_data()
    // reads mKeys.
    void initTestCase()
    {
        // The source is set for the whole class, not per object, so cleanupTestCase() takes it
        // away again.
        File::setViewerUserIdSource([] { return QStringLiteral("42"); });
        // Thousands of broken answers would otherwise flood the output with warnings.
        QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
        mFactories = factories();
        QSet<QString> keys;
        for (const QString &family : FixtureAnswers::families()) {
            const QVariantMap entries = FixtureAnswers::entries(family);
            for (const QVariant &entry : entries) {
                const QVariantMap answer = entry.toMap().value(QStringLiteral("answer")).toMap();
                mFixtures << answer;
                collectKeys(answer, keys);
            }
        }
        // With few or no fixtures the loops below would pass without testing much.
        QVERIFY2(mFixtures.size() >= 40, "the fixture answers of every record family are needed");
        mKeys = keys.values();
        // The order of a QSet changes from run to run; sorting lets a fixed seed pick the same
        // keys each time.
        mKeys.sort();
    }
    void cleanupTestCase() { File::setViewerUserIdSource(nullptr); }

    void nothingGivesNothing()
    {
        // Some factories do give a record for an empty answer, so the outcome is compared with
        // each factory's own flag. Faults are collected instead of stopping, so one run names all
        // the factories that differ.
        for (const Factory &f : std::as_const(mFactories))
            if (f.build({}) != f.givesRecordForNothing)
                fault(f.name, f.givesRecordForNothing ? QStringLiteral("gave nothing") : QStringLiteral("gave a record for nothing"));
        // A key whose value is null counts as absent: an answer holding only nulls is not nothing, but
        // every factory must cope with it.
        QVariantMap nulls;
        // The variant is valid and holds a null, so the key is present in the map, unlike in the
        // empty answer above.
        for (const QString &k : std::as_const(mKeys))
            nulls.insert(k, QVariant::fromValue(nullptr));
        feed(nulls, 1);
        expectNoFaults();
    }

    void fixtureAnswers()
    {
        mBuilt = 0;
        for (const QVariantMap &answer : std::as_const(mFixtures))
            feed(answer, 64);
        QVERIFY(mBuilt > 100); // the fixtures do build records
        expectNoFaults();
    }

    void mutatedFixtures()
    {
        // The fixed seed makes a failure repeatable as long as the fixtures stay the same.
        AnswerGenerator g(20240611, mKeys);
        for (int round = 0; round < 40; ++round) {
            for (const QVariantMap &answer : std::as_const(mFixtures)) {
                // Edits go to a copy, so each round starts from the untouched fixture.
                QVariant v = answer;
                const quint32 edits = 1 + g.below(3);
                for (quint32 i = 0; i < edits; ++i)
                    g.mutate(v);
                // An edit can replace the top level by something other than a map, which the
                // factories do not take.
                if (AnswerValue::isMap(v))
                    feed(v.toMap());
            }
        }
        expectNoFaults();
    }

    void mangledFixtureText()
    {
        AnswerGenerator g(77, mKeys);
        int parsed = 0;
        for (int round = 0; round < 10; ++round) {
            for (const QVariantMap &answer : std::as_const(mFixtures)) {
                // The damaged text passes through the real loader, so the parser is exercised too.
                // Text it rejects becomes an empty map and is skipped.
                const QVariantMap m = JSONLoader::create()->parse(g.mangledText(answer), nullptr).value_or(QVariantMap());
                if (!m.isEmpty()) {
                    ++parsed;
                    feed(m);
                }
            }
        }
        // If no damaged text parsed, the factories would never have run here.
        QVERIFY(parsed > 0);
        expectNoFaults();
    }

    void randomAnswers()
    {
        AnswerGenerator g(1234567, mKeys);
        for (int i = 0; i < 800; ++i) {
            QVariantMap m = g.answer();
            // Some records are read from below "data", which a random answer would seldom hold;
            // the insert replaces one already there.
            if (g.chance(40))
                m.insert(QStringLiteral("data"), g.value(5));
            feed(m);
        }
        expectNoFaults();
    }

    // The single-pass lookup of the file nodes gives what one lookup per key gives.
    void keyedValuesMatchLookup()
    {
        // The keys include prefixes of one another, pairs that differ only in case, a Latin-1 byte
        // for é and the empty string.
        static const RecordSupport::KeySet keys{"a", "ab", "abc", "B", "b", "name", "nodeId", "nodeid", "z", "\xe9", ""};
        // Adds near misses such as "abd" and "nodeIds", and a character outside Latin-1, which the
        // lookup has to pass over.
        const QStringList names{"a", "ab", "abc", "abd", "B", "b", "ba", "name", "nodeId", "nodeid", "nodeIds", "z", "zz",
                                QStringLiteral("é"), QStringLiteral("测"), "", "A", "0"};
        AnswerGenerator g(99, names);
        for (int round = 0; round < 2000; ++round) {
            QVariantMap m;
            const quint32 n = g.below(12);
            for (quint32 i = 0; i < n; ++i)
                m.insert(g.key(), g.chance(20) ? QVariant::fromValue(nullptr) : g.scalar());
            const RecordSupport::KeyedValues values(m, keys);
            // Results are read by position, so this list must name the same keys in the same order
            // as the key set.
            const QStringList order{"a", "ab", "abc", "B", "b", "name", "nodeId", "nodeid", "z", QStringLiteral("é"), ""};
            for (qsizetype i = 0; i < order.size(); ++i) {
                const QVariant expected = AnswerValue::get(m, order.at(i));
                // Equal text is not enough: the number 1 and the string "1" differ in type and
                // count as a mismatch.
                if (values[i].isValid() != expected.isValid()
                    || (expected.isValid() && (values[i].typeId() != expected.typeId()
                                            || AnswerValue::string(values[i]) != AnswerValue::string(expected)))) {
                    fault(QStringLiteral("KeyedValues"), QStringLiteral("differs for key ") + order.at(i));
                    break;
                }
            }
        }
        expectNoFaults();
    }

    void extremeShapes_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        AnswerGenerator g(5, mKeys);
        QVariant deepMap = QVariantMap{{QStringLiteral("name"), QStringLiteral("x")}};
        QVariant deepList = QVariantMap{{QStringLiteral("nodeId"), QStringLiteral("x")}};
        // Each turn adds one level, so a factory that descends recursively has to survive 2000 of
        // them.
        for (int i = 0; i < 2000; ++i) {
            deepMap = QVariantMap{{QStringLiteral("data"), deepMap}};
            deepList = QVariantList{deepList};
        }
        QTest::newRow("maps 2000 deep") << deepMap.toMap();
        QVariantMap listUnderKeys;
        for (const QString &k : std::as_const(mKeys))
            listUnderKeys.insert(k, deepList);
        QTest::newRow("arrays 2000 deep under every key") << QVariantMap{{QStringLiteral("data"), listUnderKeys}};
        QVariantList many;
        // Every third element, 6667 of the 20000, is an object whose name is a number; the rest
        // are bare integers.
        for (int i = 0; i < 20000; ++i)
            many.append(i % 3 ? QVariant(i) : QVariant(QVariantMap{{QStringLiteral("dir_type"), 1}, {QStringLiteral("name"), i}}));
        QVariantMap wide;
        for (const char *k : {"nodes", "page", "msg", "commentList", "json", "value", "menu", "menu1", "menu2", "themes",
                              "themeitems", "labels", "labeldirs", "keywords", "taskList", "thumbs", "followerList"})
            wide.insert(QString::fromLatin1(k), many);
        // These counts contradict the arrays beside them. Converting infinity to an integer
        // without a range check is undefined in C++.
        wide.insert(QStringLiteral("totalNum"), std::numeric_limits<qint64>::max());
        wide.insert(QStringLiteral("listcount"), -1);
        wide.insert(QStringLiteral("nodesNum"), std::numeric_limits<double>::infinity());
        QTest::newRow("20000-element arrays") << QVariantMap{{QStringLiteral("data"), wide}, {QStringLiteral("menu2"), many}};
        QVariantMap numbers;
        // Key length decides the value: "url" with three letters gets the largest unsigned number,
        // "name" with four gets NaN.
        for (const QString &k : std::as_const(mKeys))
            numbers.insert(k, k.size() % 2 ? QVariant(std::numeric_limits<quint64>::max()) : QVariant(std::nan("")));
        QTest::newRow("extreme numbers under every key") << QVariantMap{{QStringLiteral("data"), numbers}, {QStringLiteral("x"), numbers}};
        QVariantMap lists;
        for (const QString &k : std::as_const(mKeys))
            lists.insert(k, QVariantList());
        QTest::newRow("empty arrays under every key") << QVariantMap{{QStringLiteral("data"), lists}, {QStringLiteral("data2"), lists}};
        QVariantMap objects;
        // Each key holds an object that repeats the key over a list, as in name: {name: [{}]}, so
        // text and number fields meet objects.
        for (const QString &k : std::as_const(mKeys))
            objects.insert(k, QVariantMap{{k, QVariantList{QVariantMap()}}});
        QTest::newRow("objects under every key") << objects;
    }
    void extremeShapes()
    {
        QFETCH(QVariantMap, answer);
        feed(answer, 8);
        expectNoFaults();
    }
};

QTEST_GUILESS_MAIN(TestRecordFuzz)
#include "tst_recordfuzz.moc"
