// The JSON reader gives exactly the maps of QJsonDocument followed by toVariantMap: the same QVariant
// types, the same strings (null or not), the same bits of every double, and no map where QJsonDocument
// reads no object (with a reason of its own), but for answers nested deeper than the reader takes,
// which it refuses. Checked over every fixture answer, a table of edge cases, and the record fuzz test's
// generated, mutated and mangled answers.
#include "AnswerBudget.h"
#include "AnswerGenerator.h"
#include "AnswerShapes.h"
#include "FixtureAnswers.h"
#include "TestEnv.h"
#include "ZorvJsonReader.h"

#include <QSet>
#include <QtTest>
#include <cstring>

namespace {

// The first difference between two parsed values, empty when they are the same.
QString difference(const QVariant &a, const QVariant &b, const QString &at)
{
    // Types are compared first, so the switch below can read both sides by the type of `a`; an
    // integer 1 against a double 1.0 is already a difference here.
    if (a.metaType() != b.metaType())
        return QStringLiteral("%1: type %2, expected %3").arg(at, QString::fromLatin1(a.metaType().name()),
                                                              QString::fromLatin1(b.metaType().name()));
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        // Equal key lists mean equal sizes and the same order, which lets the loop below step both
        // iterators together while testing the end of `x` alone.
        if (x.keys() != y.keys())
            return QStringLiteral("%1: keys %2, expected %3").arg(at, x.keys().join(','), y.keys().join(','));
        for (auto i = x.cbegin(), j = y.cbegin(); i != x.cend(); ++i, ++j) {
            // A null QString and an empty one compare equal, so the comparison of the key lists
            // cannot see this; it matters for the key "".
            if (i.key().isNull() != j.key().isNull())
                return at + QStringLiteral(": a key differs in being null");
            const QString d = difference(i.value(), j.value(), at + QLatin1Char('/') + i.key());
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        // The sizes must match before the loop, which indexes `y` by the positions of `x`.
        if (x.size() != y.size())
            return QStringLiteral("%1: %2 elements, expected %3").arg(at).arg(x.size()).arg(y.size());
        for (qsizetype i = 0; i < x.size(); ++i) {
            const QString d = difference(x.at(i), y.at(i), at + QStringLiteral("[%1]").arg(i));
            if (!d.isEmpty())
                return d;
        }
        return QString();
    }
    case QMetaType::QString: {
        const QString x = a.toString();
        const QString y = b.toString();
        // As with keys, `!=` takes a null string and an empty one for equal, so nullness is tested
        // on its own.
        if (x.isNull() != y.isNull() || x != y)
            return QStringLiteral("%1: string \"%2\", expected \"%3\"").arg(at, x.left(40), y.left(40));
        return QString();
    }
    case QMetaType::Double: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        // The bytes are compared, not the values: 0.0 and -0.0 are equal by `==` but differ here,
        // and a NaN matches a NaN of the same bits. The message prints 17 significant digits,
        // enough to tell two neighbouring doubles apart.
        if (std::memcmp(&x, &y, sizeof x) != 0)
            return QStringLiteral("%1: %2, expected %3").arg(at).arg(x, 0, 'g', 17).arg(y, 0, 'g', 17);
        return QString();
    }
    case QMetaType::LongLong:
        return a.toLongLong() == b.toLongLong() ? QString() : QStringLiteral("%1: %2, expected %3").arg(at).arg(a.toLongLong()).arg(b.toLongLong());
    case QMetaType::Bool:
        return a.toBool() == b.toBool() ? QString() : at + QStringLiteral(": boolean differs");
    // A JSON null carries no value, and the types already matched, so nothing is left to compare.
    case QMetaType::Nullptr:
        return QString();
    // A type outside the cases above is reported even when both sides agree on it, so an
    // unforeseen type cannot pass unexamined.
    default:
        return at + QStringLiteral(": unexpected type ") + QString::fromLatin1(a.metaType().name());
    }
}

// The top-level object QJsonDocument reads from `text`, as a map.
std::optional<QVariantMap> readWithQJsonDocument(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // An array at the top parses without an error, so `isObject` is needed to turn it into "no
    // map", the answer the reader is held to.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object().toVariantMap();
}

// Compares the reader with QJsonDocument on one text; counts the texts the reader read.
struct Comparison {
    // Texts for which the reader gave a map, whether or not that map proved right; tests set it
    // against `total` to show that they did not merely compare refusals.
    int read = 0;
    int total = 0;
    QStringList faults;

    // Runs both parsers on `text` and records at most one fault. Text nested deeper than the
    // reader takes does not belong here: where QJsonDocument reads it, the refusal would count as
    // a fault.
    void check(const QByteArray &text, const QString &name)
    {
        ++total;
        QString error;
        bool refused = false;
        const std::optional<QVariantMap> got = ZorvJsonReader::readObject(text, &error, &refused);
        const std::optional<QVariantMap> expected = readWithQJsonDocument(text);
        read += got ? 1 : 0;
        QString d;
        // Three outcomes are faults: one side reads what the other refuses; both read but the
        // trees differ; both refuse but the reader gives no reason, or sets `refused`, which is
        // kept for texts past a cap and not for malformed ones.
        if (got.has_value() != expected.has_value())
            d = got ? QStringLiteral("read text that QJsonDocument refuses") : QStringLiteral("refused text that QJsonDocument reads");
        else if (got)
            d = difference(QVariant(*got), QVariant(*expected), QString());
        else if (error.isEmpty() || refused)
            d = QStringLiteral("no reason given, or refused as past a cap (\"%1\")").arg(error);
        // Twenty faults are kept so that one broad failure does not flood the log; `total` and
        // `read` go on counting. The text is cut to 160 bytes and percent-encoded, so control
        // bytes and broken UTF-8 show up, while the JSON punctuation stays readable.
        if (!d.isEmpty() && faults.size() < 20)
            faults << name + QStringLiteral(": ") + d + QStringLiteral("\n  text: ") + QString::fromLatin1(text.left(160).toPercentEncoding(" {}[],:\"\\"));
    }
};

// JSON text written with single quotes, for readable rows.
QByteArray j(const char *text) { return QByteArray(text).replace('\'', '"'); }

// Going through QJsonObject gives text as QJsonDocument writes it: no key stands twice in an
// object, and the keys come in its own order.
QByteArray compact(const QVariantMap &m) { return QJsonDocument(QJsonObject::fromVariantMap(m)).toJson(QJsonDocument::Compact); }
QByteArray indented(const QVariantMap &m) { return QJsonDocument(QJsonObject::fromVariantMap(m)).toJson(QJsonDocument::Indented); }

// The values of a parsed tree, itself included.
qint64 valuesIn(const QVariant &v)
{
    // Starts at one for the value itself, then adds the values inside it: {"a":[1]} gives 1 for
    // the object, 1 for the array and 1 for the number, so 3. Keys and the length of strings add
    // nothing.
    qint64 n = 1;
    if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            n += valuesIn(it.value());
    } else if (v.typeId() == QMetaType::QVariantList) {
        for (const QVariant &e : v.toList())
            n += valuesIn(e);
    }
    return n;
}

// The values the scan counts in `text`.
qint64 countedValues(const QByteArray &text)
{
    // The cap of 2^60 is far above what these texts can hold, so the count is not cut short by it.
    // The result of the scan is dropped, since only the count is wanted.
    AnswerBudget budget(qint64(1) << 60);
    ZorvJsonReader::scan(text, budget);
    return budget.nodes();
}

bool withinBudget(const QByteArray &text, AnswerBudget &budget)
{
    // The scan counts into the caller's budget, so the tests make a new one for every call.
    return ZorvJsonReader::scan(text, budget) == ZorvJsonReader::Scan::Within;
}

} // namespace

// Qt Test runs the private slots: initTestCase first, then each test, with its `_data` slot
// supplying the rows. The fixtures loaded at the start feed the tests of whole answers and also
// the generators, through `mKeys`. Tests that change a setting put it back before they end, since
// the environment is shared.
class TestJsonReader : public QObject
{
    Q_OBJECT

    QList<QByteArray> mFixtureTexts;
    // The "answer" member of every fixture entry; tests copy an answer before they change it,
    // because later tests use the same list.
    QList<QVariantMap> mAnswers;
    // The top-level keys of the fixture answers, once each and sorted, handed to the answer
    // generators.
    QStringList mKeys;
    // Holds the settings that the reader's value cap comes from; it lives as long as the test
    // object, across all tests.
    std::unique_ptr<TestEnv> mEnv;

    // QVERIFY2 returns from this helper alone, not from the test that called it. The failure is
    // recorded, but the statements after the call still run.
    static void expectNoFaults(const Comparison &c)
    {
        QVERIFY2(c.faults.isEmpty(), qPrintable(c.faults.join(QLatin1Char('\n'))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        mEnv = std::make_unique<TestEnv>();
        QSet<QString> keys;
        for (const QString &family : FixtureAnswers::families()) {
            QFile f(QDir(FixtureAnswers::folder()).filePath(family + QStringLiteral(".json")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            mFixtureTexts << f.readAll();
            for (const QVariant &entry : FixtureAnswers::entries(family)) {
                const QVariantMap answer = entry.toMap().value(QStringLiteral("answer")).toMap();
                mAnswers << answer;
                // Keys of nested objects are not gathered, only those at the top of an answer.
                for (auto it = answer.cbegin(); it != answer.cend(); ++it)
                    keys.insert(it.key());
            }
        }
        // A floor on the fixtures: with few or no answers, the loops over `mAnswers` would pass
        // having checked next to nothing.
        QVERIFY(mAnswers.size() >= 40);
        mKeys = keys.values();
        // The order of a QSet is not fixed from run to run. Sorting gives the generators the same
        // key list every time, which their fixed seeds need to be repeatable.
        mKeys.sort();
    }

    // The values of an answer are counted over its text before it is read: every value once (object,
    // array, string, number, literal), whatever the strings hold and however it is spaced.
    void valuesAreCounted_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("values");
        QTest::newRow("empty object") << j("{}") << 1;
        QTest::newRow("one member") << j("{'a':1}") << 2;
        // The outer object, the array of `a`, the object of `b`, the array of `c` and the object
        // inside it make 5: an empty container counts as one value, not as none.
        QTest::newRow("empty containers") << j("{'a':[],'b':{},'c':[{}]}") << 5;
        QTest::newRow("spaced empty containers") << QByteArray("{ \"a\" : [ \n ] , \"b\" : [ [ ] , [ 1 ] ] }") << 6;
        // Commas and brackets inside strings must not count: the object, the string of `a`, the
        // array of `b` and its two strings make 5.
        QTest::newRow("commas and brackets in strings") << j("{'a,[{':'x,[{]},','b':['[',',']}") << 5;
        // A quote ends a string after an even number of backslashes and belongs to it after an odd
        // number. The value of `b` is one escaped backslash and ends there; that of `c` goes on
        // past its escaped quote. The object, three strings, the array and its four items make 9.
        QTest::newRow("escaped quotes and backslashes")
            << QByteArray("{\"a\":\"\\\",[\",\"b\":\"\\\\\",\"c\":\"\\\\\\\",{\",\"d\":[true,false,null,-1.5e3]}") << 9;
    }
    void valuesAreCounted()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, values);
        QCOMPARE(countedValues(text), qint64(values));
        // The cap is inclusive: a budget of exactly the count passes, and one less fails.
        AnswerBudget enough(values);
        QVERIFY(withinBudget(text, enough));
        AnswerBudget short1(values - 1);
        QVERIFY(!withinBudget(text, short1));
    }

    // Every 64 bytes of strings, keys included, weigh one value more, counted as written between the
    // quotes: a few long strings cost as much as the values their bytes would make.
    void stringsWeigh_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("weight"); // the least value cap that reads it
        // The key's 1 byte and the value's 62 make 63, not yet a full 64, so just the object and
        // the string count: 2. One more byte in the next row makes 3.
        QTest::newRow("63 bytes of strings") << QByteArray("{\"a\":\"" + QByteArray(62, 'x') + "\"}") << 2;
        QTest::newRow("64 bytes of strings") << QByteArray("{\"a\":\"" + QByteArray(63, 'x') + "\"}") << 3;
        QTest::newRow("a key of 64 bytes") << QByteArray("{\"" + QByteArray(64, 'k') + "\":1}") << 3;
        // Written out, 32 escapes of two bytes and the key make 65 bytes, hence one value more.
        // Counted after decoding they would be 33 bytes and add nothing.
        QTest::newRow("escapes as written") << QByteArray("{\"a\":\"" + QByteArray("\\n").repeated(32) + "\"}") << 3;
        QTest::newRow("escaped quotes as written")
            << QByteArray("{\"a\":\"" + QByteArray("\\\"").repeated(32) + "\"}") << 3;
        // The bytes are summed over the whole text, not string by string: 1 + 31 + 32 = 64 adds
        // one to the object, the list and its two strings, giving 5. No string here reaches 64 by
        // itself.
        QTest::newRow("strings of a list, 64 bytes in all")
            << QByteArray("{\"l\":[\"" + QByteArray(31, 'x') + "\",\"" + QByteArray(32, 'y') + "\"]}") << 5;
        // 1 + 6,399 bytes are 6,400, so 100 values more than the object and the string.
        QTest::newRow("a string of 6,400 bytes") << QByteArray("{\"a\":\"" + QByteArray(6399, 'x') + "\"}") << 102;
        // The 100 spaces and 60 digits would add two if they weighed like strings; the weight
        // stays at the object and the number.
        QTest::newRow("spaces and numbers weigh nothing")
            << QByteArray("{\"a\":" + QByteArray(100, ' ') + QByteArray(60, '1') + "}") << 2;
    }
    void stringsWeigh()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, weight);
        AnswerBudget enough(weight);
        QVERIFY(withinBudget(text, enough));
        AnswerBudget short1(weight - 1);
        QVERIFY(!withinBudget(text, short1));
        // The same pair of caps is now tried through the setting, which shows that readObject
        // weighs strings as the bare scan does.
        mEnv->setSetting("limits/answerNodes", QString::number(weight));
        // A failing QVERIFY returns from the test at once, so the setting is cleared by a guard;
        // otherwise the tiny cap would stay in force for the tests that follow.
        const auto restore = qScopeGuard([&] { mEnv->setSetting("limits/answerNodes", ""); });
        QVERIFY(ZorvJsonReader::readObject(text));
        mEnv->setSetting("limits/answerNodes", QString::number(weight - 1));
        bool refused = false;
        QVERIFY(!ZorvJsonReader::readObject(text, nullptr, &refused));
        QVERIFY(refused);
    }

    // Counted over the text, the values are those of the tree read, for every fixture answer and the
    // generated ones, compact and indented.
    void countedValuesAreThoseRead()
    {
        // A copy, so that the generated answers do not end up in the fixtures other tests use.
        QList<QVariantMap> answers = mAnswers;
        AnswerGenerator g(20260101, mKeys);
        for (int i = 0; i < 300; ++i)
            answers << g.answer();
        for (const QVariantMap &answer : std::as_const(answers)) {
            for (const QByteArray &text : {compact(answer), indented(answer)}) {
                const std::optional<QVariantMap> read = ZorvJsonReader::readObject(text);
                if (!read)
                    continue; // NaN and the like, which QJsonDocument writes as no JSON
                // Holds because this text repeats no key within an object: a repeated key would be
                // two values in the text but one in the map.
                QCOMPARE(countedValues(text), valuesIn(QVariant(*read)));
            }
        }
    }

    // A list of 2,300,000 small objects (60 MB, under the cap on an answer's bytes) is refused unread
    // under the default value cap, also after a byte order mark, and so are few values of long strings
    // and keys; the largest ordinary answer, 10,000 file
    // records, is read whole.
    void answersOfManyParts_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray list = AnswerShapes::jsonSmallObjects(2300000);
        QTest::newRow("2,300,000 small objects") << list;
        QTest::newRow("2,300,000 small objects after a byte order mark") << QByteArray("\xef\xbb\xbf" + list);
        // 60,000,001 bytes of strings weigh 937,500 values, so two values in all are still refused
        // by the value cap.
        QTest::newRow("one string of 60 MB") << QByteArray("{\"a\":\"" + QByteArray(60000000, 'x') + "\"}");
        QTest::newRow("400,000 strings of 148 bytes") << AnswerShapes::jsonDistinctStrings(400000, 148);
        QTest::newRow("400,000 distinct keys of 148 bytes") << AnswerShapes::jsonDistinctKeys(400000, 148);
    }
    void answersOfManyParts()
    {
        QFETCH(QByteArray, text);
        // Keeps the rows honest about size: big enough to be costly, yet below 64 MiB, so that the
        // refusal comes from the value cap and not from the number of bytes. The check for "nodes"
        // in the reason confirms it.
        QVERIFY(text.size() > 59000000 && text.size() < 64 * 1024 * 1024);
        QString error;
        bool refused = false;
        QVERIFY(!ZorvJsonReader::readObject(text, &error, &refused));
        QVERIFY(refused);
        QVERIFY2(error.contains("nodes"), qPrintable(error));
    }
    void tenThousandFileRecordsAreRead()
    {
        const QByteArray text = AnswerShapes::jsonFileList(10000);
        QString error;
        // Starts as true, so the check below also proves that the reader clears the flag on
        // success.
        bool refused = true;
        const std::optional<QVariantMap> d = ZorvJsonReader::readObject(text, &error, &refused);
        QVERIFY2(d, qPrintable(error));
        QVERIFY(!refused);
        const QVariantList nodes = d->value("data").toMap().value("nodes").toList();
        QCOMPARE(nodes.size(), 10000);
        const QVariantMap last = nodes.last().toMap();
        QCOMPARE(last.size(), 26);
        QCOMPARE(last.value("nodeId").toString(), QStringLiteral("100000009999"));
        // 3,221,225,472 does not fit a signed 32-bit integer, so a size narrowed on the way would
        // show here.
        QCOMPARE(last.value("size").toLongLong(), 3221225472LL);
        // The spot checks above cover the last record; this compares the whole tree with that of
        // QJsonDocument.
        Comparison c;
        c.check(text, QStringLiteral("10,000 file records"));
        expectNoFaults(c);
    }

    // The costliest answers within the caps read the same after a byte order mark as without it: the
    // same tree, and the keys that repeat through a list held once, not once an item.
    void answersAfterAByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("list"); // the path to a list of objects of the same keys, or none
        // Near the cap but within it: 2 + 2 × 245,000 = 490,002 values, and 245,004 bytes of keys
        // add 3,828 more.
        QTest::newRow("245,000 objects of one member")
            << "{\"list\":[" + QByteArray("{\"a\":1},").repeated(244999) + "{\"a\":1}]}" << QStringList{"list"};
        // One tree has 500 nested objects around a number. With the outer object and the list it
        // reaches 502 levels, within the 512 allowed, and 900 such trees stay under the value cap.
        const QByteArray tree = QByteArray("{\"k\":").repeated(500) + "1" + QByteArray(500, '}');
        QTest::newRow("900 trees of objects 500 deep")
            << "{\"list\":[" + (tree + ',').repeated(899) + tree + "]}" << QStringList{"list"};
        QTest::newRow("10,000 file records") << AnswerShapes::jsonFileList(10000) << QStringList{"data", "nodes"};
        // Weighs 484,375 + 2 values, so it is read, and it has no list whose keys could be
        // compared.
        QTest::newRow("one string of 31 MB") << "{\"a\":\"" + QByteArray(31000000, 'x') + "\"}" << QStringList();
    }
    void answersAfterAByteOrderMark()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, list);
        const std::optional<QVariantMap> plain = ZorvJsonReader::readObject(text);
        QString error;
        bool refused = true;
        const std::optional<QVariantMap> marked = ZorvJsonReader::readObject("\xef\xbb\xbf" + text, &error, &refused);
        QVERIFY(plain);
        QVERIFY2(marked, qPrintable(error));
        QVERIFY(!refused);
        const QString d = difference(QVariant(*marked), QVariant(*plain), QString());
        QVERIFY2(d.isEmpty(), qPrintable(d));
        if (list.isEmpty())
            return;
        // Follows the path from the top; a missing key would give an invalid value, then an empty
        // list, which the size check below catches.
        QVariant at = *marked;
        for (const QString &key : std::as_const(list))
            at = at.toMap().value(key);
        const QVariantList items = at.toList();
        QVERIFY(items.size() >= 900);
        const QString first = items.first().toMap().firstKey();
        const QString last = items.last().toMap().firstKey();
        QCOMPARE(last, first);
        // Equal text is not enough: the two keys must point to the same characters, which means
        // that the first and last items share one string buffer. Both are const copies, and
        // copying a QString or reading constData does not detach it.
        QVERIFY2(last.constData() == first.constData(), qPrintable(QStringLiteral("key \"%1\" held once an item").arg(first)));
    }

    // The value cap follows [limits] answerNodes.
    void valueCapFromTheSettings()
    {
        mEnv->setSetting("limits/answerNodes", "3");
        const auto restore = qScopeGuard([&] { mEnv->setSetting("limits/answerNodes", ""); });
        // The object, the array and the number make exactly 3, and the single byte of the key adds
        // nothing; a second number makes 4 and is refused.
        QVERIFY(ZorvJsonReader::readObject(j("{'a':[1]}")));
        QString error;
        bool refused = false;
        QVERIFY(!ZorvJsonReader::readObject(j("{'a':[1,2]}"), &error, &refused));
        QVERIFY(refused);
        // The reason must name the cap that was in force.
        QVERIFY2(error.contains("3"), qPrintable(error));
    }

    // Every fixture file and every answer in it, as written and as QJsonDocument writes it: all read,
    // all the same.
    void fixtureAnswers()
    {
        Comparison c;
        for (const QByteArray &text : std::as_const(mFixtureTexts))
            c.check(text, QStringLiteral("fixture file"));
        for (const QVariantMap &answer : std::as_const(mAnswers)) {
            c.check(compact(answer), QStringLiteral("fixture answer"));
            c.check(indented(answer), QStringLiteral("fixture answer, indented"));
        }
        expectNoFaults(c);
        // Without this, a fixture that both parsers refuse would pass as an agreement.
        QCOMPARE(c.read, c.total);
    }

    // The second column states whether the text is read at all; the expected tree is not written
    // out, since edgeCases takes it from QJsonDocument.
    void edgeCases_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("read"); // an object read, by QJsonDocument too

        const auto row = [](const char *name, const QByteArray &text, bool read) { QTest::newRow(name) << text << read; };
        row("integers", j("{'a':0,'b':-0,'c':42,'d':-17,'e':3221225472}"), true);
        row("largest and smallest qint64", j("{'a':9223372036854775807,'b':-9223372036854775808}"), true);
        // These lie just past the range of qint64 or far past it, so the two parsers must agree on
        // the type they turn to as well as on the bits of the value.
        row("integers beyond qint64", j("{'a':9223372036854775808,'b':-9223372036854775809,'c':18446744073709551616,'d':99999999999999999999999}"), true);
        row("doubles", j("{'a':1.5,'b':-0.25,'c':3.141592653589793,'d':1e-7,'e':2.5E+10,'f':0.1}"), true);
        // 9.2e18 is below 2^63, about 9.22e18, and 1e19 above it, so the row covers both sides of
        // the limit for turning a whole double into an integer.
        row("integral doubles become integers", j("{'a':1.0,'b':-0.0,'c':1e2,'d':3.0E9,'e':9.2e18,'f':1e19}"), true);
        row("smallest doubles", j("{'a':5e-324,'b':2.2250738585072014e-308,'c':1e-310,'d':1.7976931348623157e308}"), true);
        row("number out of range", j("{'a':1e400}"), false);
        row("number that underflows", j("{'a':1e-400}"), false);
        row("booleans and null", j("{'a':true,'b':false,'c':null,'d':[true,false,null]}"), true);
        row("empty containers and strings", j("{'a':{},'b':[],'c':'','':'empty key','d':[''],'e':[[]],'f':[{}]}"), true);
        row("empty object", "{}", true);
        row("escapes", j("{'a':'q\\'b\\\\s\\/b\\bf\\fn\\nr\\rt\\t','b':'\\u00e9\\u4e2d\\u0000x'}"), true);
        row("non-BMP escape pair", j("{'a':'\\ud83d\\ude00','b':'x\\uD834\\uDD1Ey'}"), true);
        row("lone surrogate escapes", j("{'a':'\\ud800','b':'\\udc00x','c':'\\ude00\\ud83d'}"), true);
        row("raw UTF-8", "{\"a\":\"\xe6\xb5\x8b\xe8\xaf\x95\",\"\xe9\x94\xae\":\"\xc3\xa9\",\"b\":\"\xf0\x9f\x98\x80\"}", true);
        row("noncharacters", "{\"a\":\"\xef\xbf\xbe\xef\xbf\xbf\xef\xb7\x90\"}", true);
        row("byte order marks inside strings", "{\"\xef\xbb\xbfk\":\"\xef\xbb\xbfv\",\"b\":\"\xef\xbb\xbf\",\"c\":\"x\xef\xbb\xbf\","
                                              "\"d\":\"\xef\xbb\xbf\\n\",\"e\":[\"\xef\xbb\xbf\xef\xbb\xbf\"]}", true);
        row("raw control characters", QByteArray("{\"a\":\"x\x01\x1f\ty\"}"), true);
        // The length is given because a QByteArray made from a plain C string stops at the first
        // NUL; the text is 11 bytes long.
        row("NUL inside a string", QByteArray("{\"a\":\"x\0y\"}", 11), true);
        row("whitespace everywhere", " \t\r\n{ \"a\" : [ 1 , 2 ] ,\n\"b\"\t:\r{ } } \n", true);
        row("duplicate keys", j("{'a':1,'b':2,'a':'last'}"), true);
        row("duplicate keys, nested", j("{'a':{'x':1},'a':{'y':[1,{'z':1,'z':2}]}}"), true);
        row("keys spelt two ways", j("{'a':1,'\\u0061':2}"), true);
        // Items of a list that repeat, change, shorten or lengthen the keys of the one before.
        row("list items repeating unsorted keys", j("{'l':[{'b':1,'a':2},{'b':3,'a':4},{'b':5,'a':{'y':1,'x':2}},{'b':7,'a':8}]}"), true);
        // Runs of equal key sets are broken by an added key, a missing one, another order, wholly
        // different keys and an empty object, so that keys carried over from the item before would
        // show if they were wrong.
        row("list items changing keys", j("{'l':[{'a':1,'b':2},{'a':1,'b':2},{'a':3,'b':4,'c':5},{'a':6},{'a':7,'b':8},"
                                          "{'b':9,'a':10},{'x':1,'y':2},{'x':3,'y':4},{'x':5,'y':6},{'x':7},{}]}"), true);
        row("list items with duplicate keys", j("{'l':[{'a':1,'a':2},{'a':3,'a':4},{'a':5,'a':6},{'a':7},{'a':8,'b':1,'a':9}]}"), true);
        row("list items spelling keys two ways", j("{'l':[{'a':1,'b':2},{'\\u0061':3,'b':4},{'a':5,'b':6},{'a':7,'\\u0062':8},{'a':9,'b':0}]}"), true);
        row("list items repeating escaped keys", j("{'l':[{'q\\'k':1,'\\u4e2d':2,'\xe9\x94\xae':3},{'q\\'k':4,'\\u4e2d':5,'\xe9\x94\xae':6},"
                                                   "{'q\\'k':7,'\\u4e2d':8,'\xe9\x94\xae':9}]}"), true);
        // "a", "ab" and "abc" begin alike: a match on the shared bytes alone, without the lengths,
        // would give an item the wrong key.
        row("list items with a key that starts another", j("{'l':[{'ab':1,'c':2},{'ab':3,'c':4},{'a':5,'c':6},{'abc':7,'c':8},{'ab':9,'c':0},{'ab':1}]}"), true);
        // "k" and "m" stand at the same depth under different parents, so anything remembered by
        // depth must still fit the branch being read.
        row("objects of one depth in other branches", j("{'a':{'x':{'k':1,'m':2}},'b':{'x':{'k':3,'m':4}},'c':{'y':{'k':5,'m':6,'n':{'k':1}}},"
                                                        "'d':[{'k':{}},{'k':[]},{'k':{'k':{'k':1}}}]}"), true);
        row("long strings and keys", "{\"" + QByteArray(300, 'k') + "\":\"" + QByteArray(5000, 'v') + "\"}", true);

        row("empty text", "", false);
        row("only spaces", "   ", false);
        row("top-level array", "[1,2]", false);
        row("top-level number", "42", false);
        row("top-level string", "\"a\"", false);
        row("byte order mark", "\xef\xbb\xbf{\"a\":1}", true);
        row("byte order mark and spaces", "\xef\xbb\xbf \r\n{\"a\":[1,{\"b\":\"\xef\xbb\xbfx\"}]} ", true);
        // The mark is accepted as the first bytes of the text and nowhere else outside strings;
        // the next row shows that a second one is refused too.
        row("byte order mark after a space", " \xef\xbb\xbf{\"a\":1}", false);
        row("two byte order marks", "\xef\xbb\xbf\xef\xbb\xbf{\"a\":1}", false);
        row("unterminated object", j("{'a':1"), false);
        row("unterminated string", j("{'a':'x"), false);
        row("missing colon", j("{'a' 1}"), false);
        row("missing value", j("{'a':}"), false);
        row("trailing comma in object", j("{'a':1,}"), false);
        row("trailing comma in array", j("{'a':[1,]}"), false);
        // Does not go through `j`, which would turn the single quotes into double ones and make
        // the text valid.
        row("single quotes", QByteArray("{'a':1}"), false);
        row("unquoted key", j("{a:1}"), false);
        row("trailing garbage", j("{'a':1} x"), false);
        row("second object", j("{'a':1}{'b':2}"), false);
        row("trailing NUL", QByteArray("{\"a\":1}\0", 8), false);
        row("misspelt literal", j("{'a':nul}"), false);
        row("literal with tail", j("{'a':truex}"), false);
        row("leading zero", j("{'a':01}"), false);
        // Strict JSON requires digits on both sides of the point, but QJsonDocument reads these
        // forms, so the reader must too; leading zeros and a plus sign stay refused in both.
        row("lenient number forms", j("{'a':.5,'b':1.,'c':-.5,'d':[-1.,0.,-0.,.0,1.e5,.5e-1]}"), true);
        row("plus sign", j("{'a':+1}"), false);
        row("bare minus", j("{'a':-}"), false);
        row("exponent without digits", j("{'a':1e}"), false);
        row("hexadecimal", j("{'a':0x10}"), false);
        row("NaN and Infinity", j("{'a':NaN,'b':Infinity}"), false);
        row("lenient escape", j("{'a':'\\a\\x','b':'\\ \\\t\\\x01\\'','\\k':[1,'\\\xc3\\\xa9']}"), true);
        // A backslash before an unknown byte takes that one byte alone. Here it uses up the first
        // C3, and the C3 A9 after it is a whole character; in the next row A9 is left alone, which
        // is not UTF-8.
        row("lenient escapes of UTF-8", "{\"a\":\"\\\xc3\xc3\xa9\"}", true);
        row("lenient escape before a continuation byte", "{\"a\":\"\\\xc3\xa9\"}", false);
        row("short unicode escape", j("{'a':'\\u12'}"), false);
        row("bad unicode escape", j("{'a':'\\u12G4'}"), false);
        row("escape at the end", "{\"a\":\"\\", false);
        row("lone continuation byte", "{\"a\":\"\x80\"}", false);
        row("overlong two bytes", "{\"a\":\"\xc0\x80\"}", false);
        row("overlong three bytes", "{\"a\":\"\xe0\x80\x80\"}", false);
        row("encoded surrogate", "{\"a\":\"\xed\xa0\x80\"}", false);
        row("beyond U+10FFFF", "{\"a\":\"\xf4\x90\x80\x80\"}", false);
        row("byte F5", "{\"a\":\"\xf5\x80\x80\x80\"}", false);
        row("truncated sequence", "{\"a\":\"\xe6\xb5\"}", false);
        row("truncated at the end", "{\"a\":\"\xe6", false);
        row("invalid UTF-8 in a key", "{\"\xff\":1}", false);
        // In UTF-8 the byte E9 opens a sequence of three bytes, and here a quote follows it.
        row("Latin-1 text", "{\"a\":\"caf\xe9\"}", false);

        const auto nested = [](int levels, char open, char close) {
            return "{\"a\":" + QByteArray(levels, open) + QByteArray(levels, close) + "}";
        };
        // The outer object is a level as well, so 511 arrays make the 512 allowed; the 512 objects
        // of the next row include the outermost one.
        row("arrays 511 deep", nested(511, '[', ']'), true);
        row("objects 512 deep", QByteArray("{\"k\":").repeated(512) + "1" + QByteArray(512, '}'), true);
    }

    void edgeCases()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, read);
        Comparison c;
        c.check(text, QString::fromLatin1(QTest::currentDataTag()));
        expectNoFaults(c);
        // Agreement alone would also hold if both parsers changed their answer, so the expected
        // outcome is checked as well.
        QCOMPARE(c.read == 1, read);
    }

    // Arrays and objects nested deeper than 512 levels, the top object included, are refused unread as
    // too deep, closed or not, also after a byte order mark; QJsonDocument reads some of them.
    void answersNestedTooDeep_data()
    {
        QTest::addColumn<QByteArray>("text");
        const auto nested = [](int levels, char open, char close) {
            return "{\"a\":" + QByteArray(levels, open) + QByteArray(levels, close) + "}";
        };
        // One level too many: 512 arrays and the object around them make 513.
        QTest::newRow("arrays 512 deep") << nested(512, '[', ']');
        QTest::newRow("objects 513 deep") << QByteArray("{\"k\":").repeated(513) + "1" + QByteArray(513, '}');
        QTest::newRow("arrays 1023 deep") << nested(1023, '[', ']');
        QTest::newRow("arrays 100000 deep") << nested(100000, '[', ']');
        // The text has no end, yet the reason must be the depth and not the missing brackets, so
        // the depth has to be noticed on the way in.
        QTest::newRow("arrays 100000 deep, unclosed") << "{\"a\":" + QByteArray(100000, '[');
        QTest::newRow("arrays 512 deep after a byte order mark") << "\xef\xbb\xbf" + nested(512, '[', ']');
        QByteArray objects;
        for (int i = 0; i < 2000; ++i)
            objects += "{\"k\":";
        QTest::newRow("objects 2000 deep") << objects + "1" + QByteArray(2000, '}');
        QTest::newRow("objects 2000 deep, unclosed") << objects;
        // Within one repeat the brackets turn just once, as "[]", so "][" occurs only where two
        // repeats meet and the replacement puts a comma there. About 450,000 values stay under the
        // value cap, which leaves the depth as the reason for refusal.
        QTest::newRow("450 arrays 1,000 deep")
            << "{\"list\":[" + (QByteArray(1000, '[') + QByteArray(1000, ']')).repeated(450).replace("][", "],[") + "]}";
    }
    void answersNestedTooDeep()
    {
        QFETCH(QByteArray, text);
        QString error;
        bool refused = false;
        // Comparison is not used, because it would report a fault wherever QJsonDocument reads
        // such a text.
        QVERIFY(!ZorvJsonReader::readObject(text, &error, &refused));
        QVERIFY(refused);
        QVERIFY2(error.contains("deeper than 512"), qPrintable(error));
    }

    // The record fuzz test's answers: mutated fixture trees, random answers, mangled fixture text.
    void generatedAnswers()
    {
        Comparison c;
        AnswerGenerator g(20240611, mKeys);
        for (int round = 0; round < 20; ++round) {
            for (const QVariantMap &answer : std::as_const(mAnswers)) {
                // The edits work on a copy, so every round starts again from the unchanged
                // fixture.
                QVariant v = answer;
                const quint32 edits = 1 + g.below(3);
                for (quint32 i = 0; i < edits; ++i)
                    g.mutate(v);
                // An edit may replace the top value itself, and what is no longer a map cannot be
                // written as an object.
                if (AnswerValue::isMap(v)) {
                    c.check(compact(v.toMap()), QStringLiteral("mutated answer"));
                    c.check(indented(v.toMap()), QStringLiteral("mutated answer, indented"));
                }
                c.check(g.mangledText(answer), QStringLiteral("mangled answer"));
            }
        }
        for (int i = 0; i < 400; ++i)
            c.check(compact(g.answer()), QStringLiteral("random answer"));
        expectNoFaults(c);
        // More than half of the texts must be read; otherwise the test would mostly compare
        // refusals and say little about the trees.
        QVERIFY(c.read > c.total / 2);
    }

    // Byte edits of the fixture text beyond the JSON alphabet: high bytes, escapes, spaces, a byte order mark.
    void mangledBytes()
    {
        // The pieces include halves of surrogate pairs, cut escapes, broken and whole UTF-8, and
        // number endings that push a value out of range. The NUL is built by length, since as a C
        // string it would be empty.
        static const QList<QByteArray> pieces{"\\", "\\u", "\\ud83d", "\\udc00", "\\u00", "\"", "\x80", "\xc3", "\xc3\xa9",
                                              "\xe6\xb5\x8b", "\xed\xa0\x80", "\xf0\x9f\x98\x80", "\xff", QByteArray(1, '\0'),
                                              " ", "\t", "\r\n", "\xef\xbb\xbf", "1e", "-0", ".", "e-400", "9999999999999999999",
                                              "{", "}", "[", "]", ",", ":", "null", "tru"};
        Comparison c;
        // The fixed seed makes a failing text come back on the next run.
        QRandomGenerator rng(4242);
        for (int round = 0; round < 20; ++round) {
            for (const QVariantMap &answer : std::as_const(mAnswers)) {
                QByteArray text = compact(answer);
                const int edits = 1 + int(rng.bounded(3));
                for (int i = 0; i < edits && !text.isEmpty(); ++i) {
                    // The position is below the size, so a piece goes in before some byte and not
                    // after the last one.
                    const qsizetype at = rng.bounded(text.size());
                    const QByteArray &piece = pieces.at(rng.bounded(pieces.size()));
                    if (rng.bounded(2))
                        text.insert(at, piece);
                    else
                        text.replace(at, qMin<qsizetype>(piece.size(), text.size() - at), piece);
                }
                c.check(text, QStringLiteral("mangled bytes"));
            }
        }
        expectNoFaults(c);
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc file is included because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"
