#include "XMLParser.h"

#include "AnswerBudget.h"
#include "ZorvSettings.h"

#include <QStringConverter>
#include <QXmlStreamReader>

#include <cstring>

namespace {

const QString kTextKey = QStringLiteral("text");

// Stores value under name: the first value as it is, a second one turns the entry into an array.
void addEntry(QVariantMap &parent, const QString &name, const QVariant &value)
{
    auto it = parent.find(name);
    if (it == parent.end()) {
        parent.insert(name, value);
        return;
    }
    if (it->typeId() == QMetaType::QVariantList) {
        QVariantList list = it->toList();
        it->clear();
        list.append(value);
        *it = list;
    } else {
        *it = QVariantList{*it, value};
    }
}

bool isWhitespaceOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
    }
    return true;
}

QByteArray envelope(const QString &command, const QString &request)
{
    QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                  "<Pellivo version=\"1.0\" device=\"iOS\">"
                                  "<Command type=\"%1\">").arg(command);
    body += request;
    body += QStringLiteral("</Command></Pellivo>\r\n");
    return body.toUtf8();
}

QString esc(const QString &value) { return XMLParser::escapeAttribute(value); }

// The start of `needle` in [from, end), or null.
const char *find(const char *from, const char *end, const char *needle)
{
    const size_t n = std::strlen(needle);
    while (from && end - from >= qsizetype(n)) {
        from = static_cast<const char *>(std::memchr(from, needle[0], size_t(end - from - qsizetype(n) + 1)));
        if (!from)
            return nullptr;
        if (std::memcmp(from, needle, n) == 0)
            return from;
        ++from;
    }
    return nullptr;
}

// Past the markup that ends at the first `close` outside quoted values, or null when it does not end;
// *count: the '=' outside quoted values (in a start tag, one per attribute); *bracket: whether a '['
// is among them (a document type declaration's internal subset).
const char *skipMarkup(const char *p, const char *end, char close, qint64 *count, bool *bracket)
{
    while (p < end) {
        const char c = *p;
        if (c == close)
            return p + 1;
        if (c == '"' || c == '\'') {
            p = static_cast<const char *>(std::memchr(p + 1, c, size_t(end - p - 1)));
            if (!p)
                return nullptr;
        } else if (c == '=') {
            ++*count;
        } else if (c == '[') {
            *bracket = true;
        }
        ++p;
    }
    return nullptr;
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the reader decodes the document as UTF-8: no byte order mark or layout of another encoding
// (UTF-16 and UTF-32 are told by where the zero bytes of the first '<' lie), and an XML declaration
// that names no encoding or UTF-8. Only then does markup lie in the bytes as ASCII.
bool readAsUtf8(const QByteArray &data)
{
    const std::optional<QStringConverter::Encoding> detected = QStringConverter::encodingForData(data, u'<');
    if (detected && *detected != QStringConverter::Utf8)
        return false;
    const char *p = data.constData();
    const char *const end = p + data.size();
    if (data.startsWith("\xEF\xBB\xBF"))
        p += 3;
    if (end - p < 6 || std::memcmp(p, "<?xml", 5) != 0 || !(isXmlSpace(p[5]) || p[5] == '?'))
        return true;
    const char *const close = find(p + 5, end, "?>");
    if (!close)
        return true; // never ends: not well-formed, and never read past its start
    // Every encoding named (a repeated one too) names UTF-8.
    const char *from = p + 5;
    while (const char *name = find(from, close, "encoding")) {
        const char *c = name + 8;
        while (c < close && isXmlSpace(*c))
            ++c;
        if (c == close || *c != '=')
            return false;
        ++c;
        while (c < close && isXmlSpace(*c))
            ++c;
        if (c == close || (*c != '"' && *c != '\''))
            return false;
        const char *const valueEnd = static_cast<const char *>(std::memchr(c + 1, *c, size_t(close - c - 1)));
        if (!valueEnd)
            return false;
        const QByteArray value(c + 1, valueEnd - c - 1);
        if (value.contains('\0'))
            return false;
        const std::optional<QStringConverter::Encoding> named = QStringConverter::encodingForName(value.constData());
        if (!named || *named != QStringConverter::Utf8)
            return false;
        from = valueEnd + 1;
    }
    return true;
}

// Whether [from, to) holds more than whitespace: character data the reader keeps.
bool holdsText(const char *from, const char *to)
{
    while (from < to && isXmlSpace(*from))
        ++from;
    return from < to;
}

// The references ("&amp;", "&#20013;") in [from, to): each is a step of the reader.
qint64 references(const char *from, const char *to)
{
    qint64 n = 0;
    while ((from = static_cast<const char *>(std::memchr(from, '&', size_t(to - from))))) {
        ++n;
        ++from;
    }
    return n;
}

// Reads over the markup alone, once: the reason to refuse the document before the reader sees it, or
// an empty string. The reader checks each attribute of an element against all those before it (and
// the defaults of an internal subset against the element's), which makes a long element quadratic.
// The nodes the reader would make or step over (elements, attributes, runs of character data and the
// references in them, comments, processing instructions) are counted against the budget, after the
// weight of the document's bytes, all of which the reader holds as text while it reads them; the scan
// stops as soon as they pass it.
QString refusal(const QByteArray &data, qint64 maxAttributes, AnswerBudget &budget)
{
    if (!readAsUtf8(data))
        return QStringLiteral("Documents in other encodings than UTF-8 are not read");
    if (!budget.takeText(data.size()))
        return budget.refusal();
    const char *p = data.constData();
    const char *const end = p + data.size();
    // Past the markup that ends at `at` with n bytes, or null when it does not end.
    const auto past = [](const char *at, qsizetype n) { return at ? at + n : nullptr; };
    const char *lt;
    while ((lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p))))) {
        if (holdsText(p, lt) && !budget.take(1 + references(p, lt)))
            return budget.refusal();
        p = lt + 1;
        const qsizetype left = end - p;
        qint64 count = 0;
        bool bracket = false;
        if (left >= 3 && std::memcmp(p, "!--", 3) == 0) {
            if (!budget.take())
                return budget.refusal();
            p = past(find(p + 3, end, "-->"), 3);
        } else if (left >= 8 && std::memcmp(p, "![CDATA[", 8) == 0) {
            if (!budget.take())
                return budget.refusal();
            p = past(find(p + 8, end, "]]>"), 3);
        } else if (left >= 1 && *p == '?') {
            if (!budget.take())
                return budget.refusal();
            p = past(find(p + 1, end, "?>"), 2);
        } else if (left >= 1 && *p == '/') {
            p = past(static_cast<const char *>(std::memchr(p, '>', size_t(left))), 1);
        } else if (left >= 1 && *p == '!') {
            p = skipMarkup(p, end, '>', &count, &bracket);
            if (bracket)
                return QStringLiteral("Document type declarations with an internal subset are not read");
        } else {
            const char *const tag = p;
            p = skipMarkup(p, end, '>', &count, &bracket);
            if (count > maxAttributes)
                return QStringLiteral("An element has more than %1 attributes").arg(maxAttributes);
            if (!budget.take(1 + count + references(tag, p ? p : end)))
                return budget.refusal();
        }
        if (!p)
            break;
    }
    return QString();
}

} // namespace

QString XMLParser::Names::get(QStringView name)
{
    if (name.size() > kMaxLength)
        return name.toString();
    if (mSlots.isEmpty())
        mSlots.resize(kSlots);
    QString &slot = mSlots[qHash(name) % kSlots];
    if (slot != name)
        slot = name.toString();
    return slot;
}

XMLParser::XMLParser(QString *errorPointer)
    : errorPointer(errorPointer), mMaxAttributes(ZorvSettings::xmlAttributes()),
      mMaxNodes(ZorvSettings::answerNodes())
{
}

std::optional<QVariantMap> XMLParser::objectWithData(const QByteArray &data)
{
    dictionaryStack.clear();
    dictionaryStack.append(QVariantMap());
    textInProgress.clear();
    mRefused = false;

    AnswerBudget budget(mMaxNodes);
    if (const QString refused = refusal(data, mMaxAttributes, budget); !refused.isEmpty()) {
        mRefused = true;
        parseErrorOccurred(refused);
        dictionaryStack.clear();
        return std::nullopt;
    }
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (dictionaryStack.size() > kMaxDepth) {
                reader.raiseError(QStringLiteral("Elements nested too deeply"));
                break;
            }
            didStartElement(reader.qualifiedName(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            didEndElement(names.get(reader.qualifiedName()));
            break;
        case QXmlStreamReader::Characters:
            foundCharacters(reader.text());
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        parseErrorOccurred(reader.errorString());
        dictionaryStack.clear();
        textInProgress.clear();
        names.clear();
        return std::nullopt;
    }
    QVariantMap root = dictionaryStack.value(0);
    dictionaryStack.clear();
    textInProgress.clear();
    names.clear();
    return root;
}

void XMLParser::didStartElement(QStringView, const QXmlStreamAttributes &attributes)
{
    QVariantMap element;
    for (const QXmlStreamAttribute &a : attributes)
        element.insert(names.get(a.qualifiedName()), a.value().toString());
    dictionaryStack.append(std::move(element));
}

void XMLParser::didEndElement(const QString &name)
{
    if (dictionaryStack.size() < 2)
        return;
    QVariantMap element = dictionaryStack.takeLast();
    if (!textInProgress.isEmpty()) {
        if (!isWhitespaceOnly(textInProgress)) {
            textInProgress.squeeze(); // the spare room that appending left
            element.insert(kTextKey, textInProgress);
        }
        textInProgress = QString();
    }
    // The element is complete: its siblings so far are already in the parent, in document order.
    addEntry(dictionaryStack.last(), name, QVariant(std::move(element)));
}

void XMLParser::foundCharacters(QStringView text)
{
    // A text of one piece (most) is made at its size.
    if (textInProgress.isEmpty())
        textInProgress = text.toString();
    else
        textInProgress.append(text);
}

void XMLParser::parseErrorOccurred(const QString &error)
{
    if (errorPointer)
        *errorPointer = error;
}

std::optional<QVariantMap> XMLParser::dictionaryForXMLData(const QByteArray &data, QString *error)
{
    XMLParser parser(error);
    return parser.objectWithData(data);
}

std::optional<QVariantMap> XMLParser::dictionaryForXMLString(const QString &string, QString *error)
{
    return dictionaryForXMLData(string.toUtf8(), error);
}

QString XMLParser::escapeAttribute(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += c; break;
        }
    }
    return out;
}

QByteArray XMLParser::loginRequestEnvelope(const QString &userId, const QString &peerId,
                                           const QString &computerName, const QString &loginKey)
{
    return envelope(QStringLiteral("login_req"),
                    QStringLiteral("<Request userid=\"%1\" peerid=\"%2\" computer_name=\"%3\" login_key=\"%4\"/>")
                        .arg(esc(userId), esc(peerId), esc(computerName), esc(loginKey)));
}

QByteArray XMLParser::logoutRequestEnvelope(const QString &userId, const QString &sessionId)
{
    return envelope(QStringLiteral("logout_req"),
                    QStringLiteral("<Request userid=\"%1\" sessionid=\"%2\"/>").arg(esc(userId), esc(sessionId)));
}

QByteArray XMLParser::playVodRequestEnvelope(const QString &userId, const QString &ownerId,
                                             const QString &sessionId, qint32 deviceWidth,
                                             qint32 deviceHeight, const QString &path,
                                             const QString &vodFormat)
{
    QString request = QStringLiteral("<Request userid=\"%1\" ownerid=\"%2\" sessionid=\"%3\" ")
                          .arg(esc(userId), esc(ownerId), esc(sessionId));
    request += QStringLiteral("device_width=\"%1\" device_height=\"%2\">").arg(deviceWidth).arg(deviceHeight);
    request += QStringLiteral("<node path=\"%1\" vod_format=\"%2\" vod_version=\"1\"/>").arg(esc(path), esc(vodFormat));
    request += QStringLiteral("</Request>");
    return envelope(QStringLiteral("playvod_req"), request);
}

QByteArray XMLParser::playMusicRequestEnvelope(const QString &userId, const QString &sessionId,
                                               const QString &path)
{
    QString request = QStringLiteral("<Request userid=\"%1\" sessionid=\"%2\">").arg(esc(userId), esc(sessionId));
    request += QStringLiteral("<node path=\"%1\"/>").arg(esc(path));
    request += QStringLiteral("</Request>");
    return envelope(QStringLiteral("playmusic_req"), request);
}
