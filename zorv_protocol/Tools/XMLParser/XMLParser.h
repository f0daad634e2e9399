#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class QXmlStreamAttributes;

// Turns an XML answer into nested dictionaries, and writes the request envelopes of the XML interface.
//
// Every element becomes a dictionary of its attributes stored under its name in its parent's
// dictionary; a name that occurs again under one parent turns the entry into an array in document
// order (attributes and child elements share one key space, the attribute first). Character data
// gathered since the last element end is stored under "text" of the element that ends next; runs
// of whitespace alone (the indentation of a formatted answer) are not kept. The root element is
// the one entry of the result.
class XMLParser
{
public:
    // A parser that stores the reason of a failed parse at errorPointer (may be null), with the caps
    // of the settings on an element's attributes ([limits] xmlAttributes) and on the document's nodes
    // ([limits] answerNodes, see AnswerBudget).
    explicit XMLParser(QString *errorPointer = nullptr);

    qint64 maxAttributes() const { return mMaxAttributes; }
    void setMaxAttributes(qint64 count) { mMaxAttributes = count; }
    qint64 maxNodes() const { return mMaxNodes; }
    void setMaxNodes(qint64 count) { mMaxNodes = count; }

    // One parse: the root dictionary, or nothing when the document is not well-formed or is refused
    // unread. Refused are documents the reader would not decode as UTF-8, with an element of more
    // attributes than the cap, with more nodes in all than the node cap (elements, attributes, runs of
    // character data, references, comments, processing instructions, and the weight of the document's
    // bytes, see AnswerBudget), or with a document type declaration that has an internal subset.
    std::optional<QVariantMap> objectWithData(const QByteArray &data);
    // Whether the last parse was refused unread (rather than found not well-formed).
    bool wasRefused() const { return mRefused; }

    static std::optional<QVariantMap> dictionaryForXMLData(const QByteArray &data, QString *error = nullptr);
    static std::optional<QVariantMap> dictionaryForXMLString(const QString &string, QString *error = nullptr);

    // Request envelopes (UTF-8, ending in CR LF). A null value is written as "".
    static QByteArray loginRequestEnvelope(const QString &userId, const QString &peerId,
                                           const QString &computerName, const QString &loginKey);
    static QByteArray logoutRequestEnvelope(const QString &userId, const QString &sessionId);
    static QByteArray playVodRequestEnvelope(const QString &userId, const QString &ownerId,
                                             const QString &sessionId, qint32 deviceWidth,
                                             qint32 deviceHeight, const QString &path,
                                             const QString &vodFormat);
    static QByteArray playMusicRequestEnvelope(const QString &userId, const QString &sessionId,
                                               const QString &path);

    // "&", "<", ">" and the double quote as character references.
    static QString escapeAttribute(const QString &value);

    // Elements nested deeper than this make the document count as not well-formed.
    static constexpr int kMaxDepth = 256;

private:
    // One string for each name that repeats (the attribute names of every record of a list): a name
    // is looked up in a slot chosen by its hash, and takes the slot when it misses.
    class Names
    {
    public:
        QString get(QStringView name);
        void clear() { mSlots.clear(); }

    private:
        static constexpr qsizetype kSlots = 1024;
        static constexpr qsizetype kMaxLength = 64;
        QList<QString> mSlots;
    };

    void didStartElement(QStringView name, const QXmlStreamAttributes &attributes);
    void didEndElement(const QString &name);
    void foundCharacters(QStringView text);
    void parseErrorOccurred(const QString &error);

    QList<QVariantMap> dictionaryStack;
    QString textInProgress;
    Names names;
    QString *errorPointer;
    qint64 mMaxAttributes;
    qint64 mMaxNodes;
    bool mRefused = false;
};
