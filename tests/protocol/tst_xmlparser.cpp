/*
 * Feeds documents to XMLParser, checks which are read, refused before parsing or rejected as
 * malformed, and then checks the request envelopes it builds. The limit tests work in pairs: a
 * document exactly at a cap must pass, and one a step over it must fail with the reason in the
 * error string. wasRefused() tells a refusal made before reading from a syntax error. Documents
 * that are read come back as nested QVariantMaps, which are mostly compared as compact JSON. All
 * tests share one settings environment, so a test that changes a limit sets it back when it
 * returns.
 */
#include "AnswerShapes.h"
#include "TestEnv.h"
#include "XMLParser.h"
#include "XmlEncodings.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Turns a JSON literal into the nested maps and lists expected of the parser: objects become
// QVariantMap and arrays QVariantList. The literal needs an object at its top level, since toMap()
// gives an empty map for anything else.
QVariantMap fromJson(const char *json)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &err);
    Q_ASSERT(err.error == QJsonParseError::NoError);
    return doc.toVariant().toMap();
}

// Gives two dictionaries a common form to compare. QVariantMap keeps its keys sorted, so the order
// of attributes in the document makes no difference, while the order inside a list does. The
// string "0" and the number 0 stay different in JSON, so a value of the wrong type shows up too.
QByteArray toJson(const QVariantMap &map)
{
    return QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact);
}

// An element named `name` with `count` attributes a0="v"...; `quote` around the values.
QByteArray elementWith(int count, char quote = '"', const QByteArray &name = "r", const QByteArray &value = "v")
{
    // The attributes are named a0, a1 and so on, all different, because a repeated name is not
    // well-formed XML and would fail for that reason instead of the cap. A count of 2 gives the
    // element r with a0="v" and a1="v".
    QByteArray e = "<" + name;
    for (int i = 0; i < count; ++i)
        e += " a" + QByteArray::number(i) + "=" + quote + value + quote;
    return e + "/>";
}

} // namespace

// Qt Test calls a slot ending in _data to fill a table, then runs the slot of the same name once
// for each row, where QFETCH reads the columns by name. The type in QFETCH has to be the one given
// to addColumn, and a row has to stream its values in column order.
class TestXMLParser : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;

private Q_SLOTS:
    // Runs once before the first test, so that env exists by the time a limit test writes a
    // setting through it.
    void initTestCase() { env = std::make_unique<TestEnv>(); }

    // An element of more than 256 attributes (the default cap) is refused, one of 256 is read, and so is
    // markup that only looks like attributes. A document type declaration with an internal subset is
    // refused: its attribute defaults are checked against every element.
    void attributeCap_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("attributes"); // entries of the root (its text counts one); -1: refused
        QTest::newRow("256 attributes") << elementWith(256) << 256;
        QTest::newRow("257 attributes") << elementWith(257) << -1;
        QTest::newRow("257 attributes in single quotes") << elementWith(257, '\'') << -1;
        // 256 attributes is still within the cap, so this row is read only if the count skips
        // quoted values: each value here holds an equals sign and a closing bracket of its own.
        QTest::newRow("'=' and '>' inside the values") << elementWith(256, '"', "r", "a=b>c") << 256;
        QTest::newRow("'\"' inside single-quoted values") << elementWith(256, '\'', "r", "x=\"y\"") << 256;
        // The cap holds for each element and not just for the root: here the root has one
        // attribute and its child c has 257.
        QTest::newRow("a child past the cap") << QByteArray("<r x=\"1\">" + elementWith(257, '"', "c") + "</r>") << -1;
        // 300 attributes would be over the cap if they were counted, so being read at all proves
        // that they were skipped. The root ends up with no entries.
        QTest::newRow("attributes inside a comment")
            << QByteArray("<r><!-- " + elementWith(300) + " --></r>") << 0;
        // Character data is text whatever it holds, so the root gets the single entry "text" and
        // no attributes, which makes 1.
        QTest::newRow("attributes inside a character data section")
            << QByteArray("<r><![CDATA[" + elementWith(300) + "]]></r>") << 1;
        QTest::newRow("attributes inside a processing instruction")
            << QByteArray("<?x " + elementWith(300) + " ?><r/>") << 0;
        QTest::newRow("document type with an internal subset")
            << QByteArray("<!DOCTYPE r [<!ATTLIST r a CDATA \"1\">]><r/>") << -1;
        // The square bracket stands inside the quoted system identifier, so it opens no internal
        // subset and the document is read.
        QTest::newRow("document type without one") << QByteArray("<!DOCTYPE r SYSTEM \"r[1].dtd\"><r/>") << 0;
        // In UTF-8 the code of U+3E00 holds no '>' byte.
        QTest::newRow("256 names beginning with U+3E00")
            << XmlEncodings::elementHidingItsAttributes(256).toUtf8() << 256;
        QTest::newRow("257 names beginning with U+3E00")
            << XmlEncodings::elementHidingItsAttributes(257).toUtf8() << -1;
        // The mark puts three bytes in front of the first markup, and the count still has to find
        // all 257 attributes behind it.
        QTest::newRow("after a UTF-8 byte order mark, 257 attributes")
            << QByteArray("\xEF\xBB\xBF" + elementWith(257)) << -1;
    }
    void attributeCap()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, attributes);
        QString error;
        const std::optional<QVariantMap> d = XMLParser::dictionaryForXMLData(xml, &error);
        if (attributes < 0) {
            QVERIFY(!d);
            QVERIFY(!error.isEmpty());
            return;
        }
        QVERIFY2(d, qPrintable(error));
        // A map has one entry for each distinct name, so its size equals the number of attributes
        // only because the generated names differ. Text in the root would add one entry more.
        QCOMPARE(d->value("r").toMap().size(), qsizetype(attributes));
    }

    // Only what the reader decodes as UTF-8 is read: in UTF-16 (either byte order, with a byte order
    // mark, without one, or declared) or any other encoding the markup is not in the bytes as ASCII,
    // so that a byte scan would count nothing. Whatever the document, it is refused unread.
    void otherEncodingsAreRefused_data()
    {
        using namespace XmlEncodings;
        QTest::addColumn<QByteArray>("xml");
        // Each shared UTF-16 case becomes a row of its own, so that a failure names the exact form
        // of encoding.
        for (const Case &c : utf16Cases())
            QTest::newRow(c.name.constData()) << c.bytes;
        // QStringEncoder writes no byte order mark unless a flag asks for one, so these bytes
        // begin directly with the markup, four bytes to a character.
        QStringEncoder utf32(QStringConverter::Utf32LE);
        QTest::newRow("UTF-32LE without a byte order mark") << QByteArray(utf32(elementOf(300)));
        // The byte E9 is a letter in ISO-8859-1 but only the start of a longer sequence in UTF-8.
        // The error has to name the encoding, so failing later on a bad byte would not satisfy the
        // test.
        QTest::newRow("ISO-8859-1 declared")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\"/>");
        // The bytes are plain ASCII and would read well as UTF-8, yet what the document declares
        // is enough to refuse it.
        QTest::newRow("UTF-16 declared over ASCII bytes")
            << QByteArray("<?xml version=\"1.0\" encoding='UTF-16'?><r a=\"1\"/>");
        // A UTF-8 byte order mark does not outweigh a declaration that names another encoding.
        QTest::newRow("UTF-16 declared after a UTF-8 byte order mark")
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"1\"/>");
        // A first encoding of UTF-8 does not settle the matter when a second one follows in the
        // same declaration.
        QTest::newRow("UTF-8 declared, then UTF-16")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-16\"?><r a=\"1\"/>");
        QTest::newRow("an encoding declared without quotes")
            << QByteArray("<?xml version=\"1.0\" encoding=UTF-8?><r a=\"1\"/>");
    }
    void otherEncodingsAreRefused()
    {
        QFETCH(QByteArray, xml);
        QString error;
        XMLParser parser(&error);
        // A parser object is used here because wasRefused() is asked of it afterwards; the static
        // dictionaryForXMLData hands back only the dictionary and the error text.
        QVERIFY(!parser.objectWithData(xml));
        QVERIFY(parser.wasRefused());
        QVERIFY2(error.contains("UTF-8"), qPrintable(error));
    }

    // UTF-8, with its byte order mark or declared in any of the ways the reader takes, is read.
    void utf8IsRead_data()
    {
        QTest::addColumn<QByteArray>("xml");
        // The bytes E4 B8 AD are U+4E2D in UTF-8. Every row carries this same value, so one
        // expected string serves them all, and a wrong decoding would change it.
        QTest::newRow("bare") << QByteArray("<r a=\"\xE4\xB8\xAD\"/>");
        QTest::newRow("after a byte order mark") << QByteArray("\xEF\xBB\xBF<r a=\"\xE4\xB8\xAD\"/>");
        QTest::newRow("declared utf-8") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><r a=\"\xE4\xB8\xAD\"/>");
        // The declaration may use either kind of quote, blanks around the equals sign and before
        // its end, and the encoding's name in capitals or small letters.
        QTest::newRow("declared UTF-8 in single quotes, spaced")
            << QByteArray("<?xml version='1.0' encoding = 'UTF-8' ?><r a=\"\xE4\xB8\xAD\"/>");
        QTest::newRow("declared without an encoding") << QByteArray("<?xml version=\"1.0\"?><r a=\"\xE4\xB8\xAD\"/>");
        QTest::newRow("declared after a byte order mark")
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"\xE4\xB8\xAD\"/>");
    }
    void utf8IsRead()
    {
        QFETCH(QByteArray, xml);
        QString error;
        XMLParser parser(&error);
        const std::optional<QVariantMap> d = parser.objectWithData(xml);
        QVERIFY2(d, qPrintable(error));
        QVERIFY(!parser.wasRefused());
        QCOMPARE(d->value("r").toMap().value("a").toString(), QString::fromUtf8("\xE4\xB8\xAD"));
    }

    // The cap follows [limits] xmlAttributes.
    void attributeCapFromTheSettings()
    {
        env->setSetting("limits/xmlAttributes", "3");
        // QVERIFY returns from the test when it fails, so the setting is put back by a guard that
        // runs on every way out. Otherwise the cap of 3 would stay behind for the tests that
        // follow.
        const auto restore = qScopeGuard([&] { env->setSetting("limits/xmlAttributes", ""); });
        QVERIFY(XMLParser::dictionaryForXMLData(elementWith(3)));
        QString error;
        QVERIFY(!XMLParser::dictionaryForXMLData(elementWith(4), &error));
        // The message has to state the cap in force, which is 3 here, and not the default one.
        QVERIFY2(error.contains("3"), qPrintable(error));
    }

    // The nodes of a document, counted against the cap before it is read: every element, attribute and
    // run of character data the dictionaries would hold, and every reference, comment and processing
    // instruction (the XML declaration too) the reader steps over; nothing for whitespace between
    // elements, or markup inside values and character data sections.
    void nodeCap_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("nodes");
        QTest::newRow("one empty element") << QByteArray("<r/>") << 1;
        QTest::newRow("two attributes") << QByteArray("<r a=\"1\" b='2'/>") << 3;
        QTest::newRow("text") << QByteArray("<r>x y</r>") << 2;
        // Six nodes: the element, its attribute, two references in the value, one run of text and
        // the reference inside it. The text on both sides of that reference is still one run.
        QTest::newRow("references in text and values") << QByteArray("<r a=\"&lt;&#x4e2d;\">x &amp; y</r>") << 6;
        // Here a child element does split the text: the root, the run before the child, the child
        // and the run after it make four.
        QTest::newRow("text on both sides of a child") << QByteArray("<r>x<c/>y</r>") << 4;
        // The blanks and line ends between the elements add nothing, which leaves the root and its
        // two children.
        QTest::newRow("indented children") << QByteArray("<r>\n  <c/>\n\t<c></c>\r\n</r>\n") << 3;
        QTest::newRow("'=' and '>' in a value") << QByteArray("<r a=\"b='1' c='2'/>\"/>") << 2;
        // The section counts as one run of character data beside the root; the two elements
        // written inside it are only text.
        QTest::newRow("markup in a character data section") << QByteArray("<r><![CDATA[<c/><c/>]]></r>") << 2;
        // 4 nodes, and one for its 77 bytes.
        QTest::newRow("declaration, comment, instruction")
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- <c a=\"1\"/> --><?x y=\"1\"?><r/>") << 5;
        QTest::newRow("document type without a subset") << QByteArray("<!DOCTYPE r SYSTEM \"r.dtd\"><r/>") << 1;
    }
    void nodeCap()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, nodes);
        QString error;
        XMLParser parser(&error);
        // The cap is set to exactly the expected count and then to one less, which pins the count
        // from both sides. If the parser counted one too many the first read would fail, and if it
        // counted one too few the second would succeed.
        parser.setMaxNodes(nodes);
        QVERIFY2(parser.objectWithData(xml), qPrintable(error));
        parser.setMaxNodes(nodes - 1);
        // A document of one node would need a cap of 0 here, and nothing is expected of that
        // value.
        if (nodes > 1) {
            QVERIFY(!parser.objectWithData(xml));
            QVERIFY(parser.wasRefused());
            QVERIFY2(error.contains("nodes"), qPrintable(error));
        }
    }

    // Every 64 bytes of a document weigh one node more, whatever they hold: a long text, value, name,
    // character data section or comment costs as much as the nodes its bytes would make.
    void bytesWeigh_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("weight"); // the least node cap that reads it
        // The element and its text are 2 nodes, and 3 + 56 + 4 = 63 bytes do not fill a block of
        // 64, so nothing is added.
        QTest::newRow("63 bytes of text and markup") << QByteArray("<r>" + QByteArray(56, 'x') + "</r>") << 2;
        // One byte more fills the first block: 2 nodes and 64 / 64 = 1 give a weight of 3. Only
        // full blocks count.
        QTest::newRow("64 bytes of text and markup") << QByteArray("<r>" + QByteArray(57, 'x') + "</r>") << 3;
        // 6,400 / 64 = 100 for the bytes, and 2 for the element and its attribute.
        QTest::newRow("a value of 6,400 bytes in all") << QByteArray("<r a=\"" + QByteArray(6391, 'x') + "\"/>") << 102;
        QTest::newRow("a name of 3,200 bytes in all") << QByteArray("<" + QByteArray(3197, 'n') + "/>") << 51;
        // 128 / 64 = 2 for the bytes, and 2 for the element and its character data. The delimiters
        // of the section are part of the 128.
        QTest::newRow("a character data section of 128 bytes in all")
            << QByteArray("<r><![CDATA[" + QByteArray(109, 'x') + "]]></r>") << 4;
        QTest::newRow("a comment of 640 bytes in all") << QByteArray("<r><!--" + QByteArray(626, 'x') + "--></r>") << 12;
        // Blanks between elements are no nodes, but their bytes still weigh: two elements and 128
        // / 64 = 2 give 4.
        QTest::newRow("blanks between elements, 128 bytes in all")
            << QByteArray("<r>" + QByteArray(60, ' ') + "<c/>" + QByteArray(57, '\n') + "</r>") << 4;
    }
    void bytesWeigh()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, weight);
        QString error;
        XMLParser parser(&error);
        parser.setMaxNodes(weight);
        QVERIFY2(parser.objectWithData(xml), qPrintable(error));
        // One below the weight must refuse the document, or the weight in the row would not be the
        // least cap that reads it.
        parser.setMaxNodes(weight - 1);
        QVERIFY(!parser.objectWithData(xml));
        QVERIFY(parser.wasRefused());
        QVERIFY2(error.contains("nodes"), qPrintable(error));
    }

    // Answers of many small parts, each under the cap on an answer's bytes, are refused unread under
    // the default node cap: 60 MB of elements at the attribute cap (256), 15,000,000 empty elements,
    // what the reader only steps over, comments and references, and long texts, values and names.
    // The largest ordinary answer, 10,000 file records, is read whole.
    void answersOfManyParts_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("60 MB of elements of 256 attributes") << AnswerShapes::xmlElementsOfAttributes(60000000, 256);
        QTest::newRow("15,000,000 empty elements") << AnswerShapes::xmlEmptyElements(15000000);
        QTest::newRow("60 MB of comments") << QByteArray("<r>" + QByteArray("<!---->").repeated(8500000) + "</r>");
        QTest::newRow("60 MB of references") << QByteArray("<r>" + QByteArray("&amp;").repeated(12000000) + "</r>");
        // Few nodes of long texts and names.
        QTest::newRow("one text of 60 MB") << QByteArray("<r>" + QByteArray(60000000, 'x') + "</r>");
        // The lightest kind of row: 60,000,009 bytes give 937,500, and the element and its
        // attribute add 2. The default node cap therefore has to lie below 937,502 for this test
        // to pass.
        QTest::newRow("one attribute value of 60 MB") << QByteArray("<r a=\"" + QByteArray(60000000, 'x') + "\"/>");
        QTest::newRow("one character data section of 60 MB")
            << QByteArray("<r><![CDATA[" + QByteArray(60000000, 'x') + "]]></r>");
        QTest::newRow("499,000 distinct names of 120 bytes") << AnswerShapes::xmlDistinctNames(499000, 120);
        // Each element takes 245 bytes and two nodes. With the root that is 498,001 nodes, and the
        // 61,005,007 bytes add 953,203, so neither part alone has to do the work.
        QTest::newRow("249,000 elements of 238 bytes of text")
            << QByteArray("<r>" + ("<e>" + QByteArray(238, 'x') + "</e>").repeated(249000) + "</r>");
    }
    void answersOfManyParts()
    {
        QFETCH(QByteArray, xml);
        // Keeps the rows at the size they claim and below 64 MiB, so that a change to a generator
        // cannot quietly turn them into small documents.
        QVERIFY(xml.size() > 59000000 && xml.size() < 64 * 1024 * 1024);
        QString error;
        XMLParser parser(&error);
        QVERIFY(!parser.objectWithData(xml));
        QVERIFY(parser.wasRefused());
        QVERIFY2(error.contains("nodes"), qPrintable(error));
    }
    // Bounds the default node cap from below. Each of the 10,000 records has 26 entries, so the
    // list needs at least 270,000 nodes before its bytes are weighed.
    void tenThousandFileRecordsAreRead()
    {
        const QByteArray xml = AnswerShapes::xmlFileList(10000);
        QString error;
        XMLParser parser(&error);
        const std::optional<QVariantMap> d = parser.objectWithData(xml);
        QVERIFY2(d, qPrintable(error));
        const QVariantList nodes = d->value("list").toMap().value("node").toList();
        QCOMPARE(nodes.size(), 10000);
        const QVariantMap last = nodes.last().toMap();
        QCOMPARE(last.size(), 26);
        // Records are numbered from 0, so the last one ends in 9999. Checking it shows that the
        // list was read to its end and in order.
        QCOMPARE(last.value("nodeId").toString(), QStringLiteral("100000009999"));
        QCOMPARE(last.value("name").toString(), QStringLiteral("file9999.txt"));
        QCOMPARE(last.value("url").toString(), QStringLiteral("http://download.example.test/f?g=G1&ni=123456789012&"));
    }

    // The node cap follows [limits] answerNodes.
    void nodeCapFromTheSettings()
    {
        env->setSetting("limits/answerNodes", "3");
        const auto restore = qScopeGuard([&] { env->setSetting("limits/answerNodes", ""); });
        // The root and two children make exactly 3 nodes; the third child in the next document
        // makes 4.
        QVERIFY(XMLParser::dictionaryForXMLData("<r><c/><c/></r>"));
        QString error;
        QVERIFY(!XMLParser::dictionaryForXMLData("<r><c/><c/><c/></r>", &error));
        QVERIFY2(error.contains("3"), qPrintable(error));
    }

    void dictionaries_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QVariantMap>("expected");

        // Both login rows expect this one dictionary, so the line ends and indentation of the
        // second must leave no trace.
        const QVariantMap loginResp = fromJson(
            "{\"Pellivo\":{\"version\":\"1.0\",\"Command\":{\"type\":\"login_resp\",\"status\":\"0\",\"Response\":{\"sessionid\":\"S\"}}}}");
        QTest::newRow("login answer, compact")
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><Pellivo version=\"1.0\"><Command type=\"login_resp\" status=\"0\"><Response sessionid=\"S\"/></Command></Pellivo>")
            << loginResp;
        QTest::newRow("login answer, indented")
            << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Pellivo version=\"1.0\">\r\n"
                          "  <Command type=\"login_resp\" status=\"0\">\n\t<Response sessionid=\"S\">\n    </Response>\n"
                          "  </Command>\n</Pellivo>\n")
            << loginResp;
        // A child name that occurs once gives a map and not a list of one, so whoever reads a
        // dictionary has to be ready for both forms.
        QTest::newRow("one node is a dictionary")
            << QByteArray("<r><node path=\"/a\"/></r>") << fromJson("{\"r\":{\"node\":{\"path\":\"/a\"}}}");
        QTest::newRow("two nodes are an array in order")
            << QByteArray("<r><node path=\"/a\"/><node path=\"/b\"/></r>")
            << fromJson("{\"r\":{\"node\":[{\"path\":\"/a\"},{\"path\":\"/b\"}]}}");
        // The children are gathered by name even when others stand between them, and a third is
        // added to the same list instead of starting a list within it.
        QTest::newRow("three nodes between others")
            << QByteArray("<r><node i=\"1\"/><x/><node i=\"2\"/><node i=\"3\"><y/></node></r>")
            << fromJson("{\"r\":{\"node\":[{\"i\":\"1\"},{\"i\":\"2\"},{\"i\":\"3\",\"y\":{}}],\"x\":{}}}");
        // Attributes and children share one map, so a clash of names makes a list too, with the
        // attribute's string first because it is met first.
        QTest::newRow("attribute and child of one name, attribute first")
            << QByteArray("<r node=\"attr\"><node k=\"v\"/></r>")
            << fromJson("{\"r\":{\"node\":[\"attr\",{\"k\":\"v\"}]}}");
        QTest::newRow("text of an element")
            << QByteArray("<a>x</a>") << fromJson("{\"a\":{\"text\":\"x\"}}");
        QTest::newRow("text keeps its own blanks")
            << QByteArray("<a> x y </a>") << fromJson("{\"a\":{\"text\":\" x y \"}}");
        QTest::newRow("empty element")
            << QByteArray("<a></a>") << fromJson("{\"a\":{}}");
        QTest::newRow("self-closing element")
            << QByteArray("<a/>") << fromJson("{\"a\":{}}");
        // Text waits until an element ends and then goes to that element. Here b closes first and
        // takes the "x" that was written in a; in the next row b has already closed, so "y" goes
        // to a.
        QTest::newRow("text before a child goes to the child")
            << QByteArray("<a>x<b/></a>") << fromJson("{\"a\":{\"b\":{\"text\":\"x\"}}}");
        QTest::newRow("text after the last child goes to the parent")
            << QByteArray("<a><b/>y</a>") << fromJson("{\"a\":{\"b\":{},\"text\":\"y\"}}");
        // The reference and the section join into one text: the decoded closing bracket, followed
        // by the section's characters exactly as written.
        QTest::newRow("entities, character references and CDATA")
            << QByteArray("<a v=\"&amp;&lt;&quot;&#x4E2D;\">&gt;<![CDATA[<b>]]></a>")
            << fromJson("{\"a\":{\"v\":\"&<\\\"中\",\"text\":\"><b>\"}}");
        QTest::newRow("comments and instructions are skipped")
            << QByteArray("<?xml version=\"1.0\"?><!-- c --><a><?pi x?><b/></a>")
            << fromJson("{\"a\":{\"b\":{}}}");
        QTest::newRow("news feed root")
            << QByteArray("<feedlist retCode=\"0\" more=\"1\"><feed id=\"1\"><content name=\"n\"/></feed></feedlist>")
            << fromJson("{\"feedlist\":{\"retCode\":\"0\",\"more\":\"1\",\"feed\":{\"id\":\"1\",\"content\":{\"name\":\"n\"}}}}");
    }

    void dictionaries()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QVariantMap, expected);
        // The error string starts with a marker, because a successful read must leave it alone and
        // not even clear it.
        QString error = QStringLiteral("untouched");
        const std::optional<QVariantMap> got = XMLParser::dictionaryForXMLData(xml, &error);
        QVERIFY(got.has_value());
        QCOMPARE(toJson(*got), toJson(expected));
        QCOMPARE(error, QStringLiteral("untouched"));
        // The same text gives the same dictionaries.
        QCOMPARE(toJson(XMLParser::dictionaryForXMLString(QString::fromUtf8(xml)).value()), toJson(expected));
    }

    void valuesAreStrings()
    {
        // The type is checked directly, since toString() on a number would convert it and hide the
        // difference.
        const QVariantMap d = XMLParser::dictionaryForXMLData("<a status=\"200\"/>").value();
        QCOMPARE(d.value("a").toMap().value("status").typeId(), QMetaType::QString);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not xml") << QByteArray("{\"rtn\":0}");
        QTest::newRow("unclosed") << QByteArray("<a><b></a>");
        QTest::newRow("truncated") << QByteArray("<Pellivo><Command type=\"login_resp\" sta");
        QTest::newRow("two roots") << QByteArray("<a/><b/>");
        QTest::newRow("bare ampersand") << QByteArray("<a v=\"x&y\"/>");
        QTest::newRow("unknown entity") << QByteArray("<a>&nope;</a>");
        // One level more than kMaxDepth. The tags match, so depth is the sole reason to fail, and
        // it counts as a failed read and not as a refusal.
        QTest::newRow("nested too deeply")
            << QByteArray("<a>").repeated(XMLParser::kMaxDepth + 1) + QByteArray("</a>").repeated(XMLParser::kMaxDepth + 1);
    }

    void malformed()
    {
        QFETCH(QByteArray, xml);
        QString error;
        XMLParser parser(&error);
        QVERIFY(!parser.objectWithData(xml).has_value());
        QVERIFY(!error.isEmpty());
        // Not well-formed is not refused unread.
        QVERIFY(!parser.wasRefused());
        // Without an error location it fails the same way.
        QVERIFY(!XMLParser::dictionaryForXMLData(xml).has_value());
    }

    void parserObjectIsReusable()
    {
        QString error;
        XMLParser parser(&error);
        // This document stops the parser with elements still open. The next one must start clean
        // on the same object, so neither the open elements nor the old failure may carry over.
        QVERIFY(!parser.objectWithData("<a><b></a>").has_value());
        QVERIFY(!error.isEmpty());
        QCOMPARE(toJson(parser.objectWithData("<a>t</a>").value()), QByteArray("{\"a\":{\"text\":\"t\"}}"));
    }

    void deepButAllowedNesting()
    {
        const int depth = XMLParser::kMaxDepth;
        const QByteArray xml = QByteArray("<a>").repeated(depth) + "x" + QByteArray("</a>").repeated(depth);
        std::optional<QVariantMap> d = XMLParser::dictionaryForXMLData(xml);
        QVERIFY(d.has_value());
        QVariantMap m = *d;
        // Every step goes down one element. The outer map holds the first a, so after kMaxDepth
        // steps m is the innermost element with its text.
        for (int i = 0; i < depth; ++i)
            m = m.value("a").toMap();
        QCOMPARE(m.value("text").toString(), QStringLiteral("x"));
    }

    void envelopes_data()
    {
        QTest::addColumn<QByteArray>("envelope");
        QTest::addColumn<QByteArray>("expected");
        // The start shared by every envelope. The comparisons are made byte by byte, so the order
        // of attributes and the missing blanks between elements are part of what is fixed.
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Pellivo version=\"1.0\" device=\"iOS\">";
        QTest::newRow("login_req")
            << XMLParser::loginRequestEnvelope("1001", "AABBCCDDEEFF000V", "iOS", "sess")
            << head + "<Command type=\"login_req\"><Request userid=\"1001\" peerid=\"AABBCCDDEEFF000V\" computer_name=\"iOS\" login_key=\"sess\"/></Command></Pellivo>" + "\r\n";
        // Null strings must come out as empty attributes; the attributes themselves stay in the
        // envelope.
        QTest::newRow("login_req with nil values")
            << XMLParser::loginRequestEnvelope(QString(), QString(), "iOS", QString())
            << head + "<Command type=\"login_req\"><Request userid=\"\" peerid=\"\" computer_name=\"iOS\" login_key=\"\"/></Command></Pellivo>" + "\r\n";
        QTest::newRow("logout_req")
            << XMLParser::logoutRequestEnvelope("1001", "X9")
            << head + "<Command type=\"logout_req\"><Request userid=\"1001\" sessionid=\"X9\"/></Command></Pellivo>" + "\r\n";
        QTest::newRow("playvod_req")
            << XMLParser::playVodRequestEnvelope("7", "8", "X9", 320, 240, "/t/a.mp4", "ts")
            << head + "<Command type=\"playvod_req\"><Request userid=\"7\" ownerid=\"8\" sessionid=\"X9\" device_width=\"320\" device_height=\"240\"><node path=\"/t/a.mp4\" vod_format=\"ts\" vod_version=\"1\"/></Request></Command></Pellivo>" + "\r\n";
        // The "%1" belongs to the file name. It has to survive as it is, which it would not if
        // values were filled in one after another with QString::arg.
        QTest::newRow("playmusic_req")
            << XMLParser::playMusicRequestEnvelope("7", "X9", "/t/%1 \xE6\xad\x8C.mp3")
            << head + "<Command type=\"playmusic_req\"><Request userid=\"7\" sessionid=\"X9\"><node path=\"/t/%1 " "\xE6\xad\x8C" ".mp3\"/></Request></Command></Pellivo>" + "\r\n";
        // Values stand in double quotes, so a double quote inside one is escaped while an
        // apostrophe can stay as it is.
        QTest::newRow("escaped values")
            << XMLParser::playMusicRequestEnvelope("7\"", "<s>", "/a&b\"c'.mp3")
            << head + "<Command type=\"playmusic_req\"><Request userid=\"7&quot;\" sessionid=\"&lt;s&gt;\"><node path=\"/a&amp;b&quot;c'.mp3\"/></Request></Command></Pellivo>" + "\r\n";
    }

    void envelopes()
    {
        QFETCH(QByteArray, envelope);
        QFETCH(QByteArray, expected);
        QCOMPARE(envelope, expected);
        QVERIFY(envelope.endsWith("\r\n"));
        // The single line end is the one that closes the envelope; there is none within it.
        QCOMPARE(envelope.count('\n'), 1);
        QCOMPARE(envelope.count('\r'), 1);
        QVERIFY(!envelope.contains("(null)"));
        // What is built must also be readable by the same parser, so a value that broke the markup
        // would be caught here.
        QVERIFY(XMLParser::dictionaryForXMLData(envelope).has_value());
    }

    void escapedValuesReadBack()
    {
        // The path already holds the characters of an escaped ampersand. If that ampersand were
        // not escaped again, the path would come back with a bare one in its place.
        const QString path = QStringLiteral("/a&b\"<c>/&amp;.mp4");
        const QByteArray env = XMLParser::playVodRequestEnvelope("1", "2", "s", 1, 2, path, "ts");
        const QVariantMap d = XMLParser::dictionaryForXMLData(env).value();
        const QVariantMap node = d.value("Pellivo").toMap().value("Command").toMap().value("Request").toMap().value("node").toMap();
        QCOMPARE(node.value("path").toString(), path);
    }
};

// Runs the tests with a QCoreApplication and no window system. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestXMLParser)
#include "tst_xmlparser.moc"
