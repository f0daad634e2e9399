#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringEncoder>

// XML documents written in UTF-16, and hostile documents to write so.
namespace XmlEncodings {

enum class Form { WithBom, WithoutBom, Declared };

// `document` in UTF-16 of either byte order: after a byte order mark, bare, or bare after an XML
// declaration naming the encoding.
inline QByteArray utf16(const QString &document, bool bigEndian, Form form)
{
    QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    QString text = document;
    if (form == Form::Declared)
        text.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")
                         .arg(bigEndian ? QStringLiteral("UTF-16BE") : QStringLiteral("UTF-16LE")));
    QByteArray bytes = encoder(text);
    if (form == Form::WithBom)
        bytes.prepend(bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2));
    return bytes;
}

// An element `r` of `count` attributes <prefix>0="v" ...
inline QString elementOf(int count, const QString &prefix = QStringLiteral("a"))
{
    QString e = QStringLiteral("<r");
    e.reserve(count * 12);
    for (int i = 0; i < count; ++i)
        e += QLatin1Char(' ') + prefix + QString::number(i) + QStringLiteral("=\"v\"");
    return e + QStringLiteral("/>");
}

// Attribute names that begin with U+3E00, whose UTF-16 code holds the byte of '>' (00 3E or 3E 00).
inline QString elementHidingItsAttributes(int count) { return elementOf(count, QString(QChar(0x3E00))); }

// A document type declaration whose internal subset gives `count` attribute defaults to `r`.
inline QString internalSubset(int count)
{
    QString d = QStringLiteral("<!DOCTYPE r [");
    d.reserve(count * 28);
    for (int i = 0; i < count; ++i)
        d += QStringLiteral("<!ATTLIST r a%1 CDATA \"1\">").arg(i);
    return d + QStringLiteral("]><r/>");
}

struct Case {
    QByteArray name;
    QByteArray bytes;
};

// Each hostile document (and one ordinary answer) in UTF-16 LE and BE, in each form.
inline QList<Case> utf16Cases()
{
    const struct {
        const char *name;
        QString document;
    } documents[] = {
        {"100,000 attributes", elementOf(100000)},
        {"257 attributes", elementOf(257)},
        {"256 attributes", elementOf(256)},
        {"300 attributes whose names begin with U+3E00", elementHidingItsAttributes(300)},
        {"an internal subset of 100,000 attribute defaults", internalSubset(100000)},
        {"an internal subset", internalSubset(1)},
        {"a login answer", QStringLiteral("<Pellivo version=\"1.0\"><Command type=\"login_resp\" status=\"0\"/></Pellivo>")},
    };
    const struct {
        const char *name;
        Form form;
    } forms[] = {{"with a byte order mark", Form::WithBom},
                 {"without a byte order mark", Form::WithoutBom},
                 {"declared", Form::Declared}};
    QList<Case> cases;
    for (const auto &d : documents)
        for (const bool big : {false, true})
            for (const auto &f : forms)
                cases.append({QByteArray(d.name) + ", UTF-16" + (big ? "BE " : "LE ") + f.name, utf16(d.document, big, f.form)});
    return cases;
}

} // namespace XmlEncodings
