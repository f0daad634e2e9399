/*
 * Builds random trees of QVariant maps, lists and scalars, then damages them either as a tree or
 * as JSON text. All randomness comes from one engine, drawn through below(), so a result can be
 * repeated only with the same seed, the same keys and the same order of calls. answer() grows a
 * tree through value(), scalar() and key(); mutate() alters a tree in place, and mangledText()
 * serialises one and edits its bytes.
 */
#pragma once

// Seeded generation and mutation of service answers, for the tests that feed outside input to the
// record factories and to the JSON reader.
#include "AnswerValue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <limits>

class AnswerGenerator
{
public:
    explicit AnswerGenerator(quint32 seed, QStringList keys) : mRng(seed), mKeys(std::move(keys)) {}

    // Gives 0 to n - 1. For n = 0 it gives 0 without a draw, so the random sequence does not move.
    quint32 below(quint32 n) { return n ? mRng.bounded(n) : 0; }
    bool chance(quint32 percent) { return below(100) < percent; }

    QVariant scalar()
    {
        // Only the first entry is a null string, which becomes a null value below; the empty
        // literal after it stays an empty string. -9223372036854775809 is one below the smallest
        // qint64, and 18446744073709551616 is one above the largest quint64.
        static const QStringList texts{
            QString(), QStringLiteral(""), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("201"),
            QStringLiteral("-1"), QStringLiteral("12abc"), QStringLiteral(" 42"), QStringLiteral("+7"), QStringLiteral("-"),
            QStringLiteral("-9223372036854775809"), QStringLiteral("18446744073709551616"), QStringLiteral("99999999999999999999999"),
            QStringLiteral("1e400"), QStringLiteral("nan"), QStringLiteral("http://h/x?g=1&ni=2&s=t"),
            QStringLiteral("https://h/js/label/a-1.js"), QStringLiteral("h/a-b-c"), QStringLiteral("javascript:x//http://"),
            QStringLiteral("ftp://x/y"), QStringLiteral("/a/../b"), QStringLiteral(".."), QStringLiteral("a\\b"),
            QString(QChar(0)), QStringLiteral("http://h/t?s=t"), QStringLiteral("测试"), QStringLiteral("%@%d%s%n%llu"),
            QStringLiteral("true"), QStringLiteral("YES"), QStringLiteral("//a//b"), QString(3000, QLatin1Char('9')),
            QString(2000, QLatin1Char('-'))};
        switch (below(4)) {
        case 0: {
            const QString &t = texts.at(below(texts.size()));
            return t.isNull() ? QVariant::fromValue(nullptr) : QVariant(t);
        }
        case 1: {
            // Some values change when cut to 32 bits: 4294967296 (2^32) becomes 0, and 3221225472
            // becomes -1073741824 as a signed number.
            static const QList<qint64> ints{0, 1, 2, 3, 4, 5, 6, 101, 201, 301, 401, 501, 601, -1,
                                            std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(),
                                            4294967296LL, 3221225472LL, std::numeric_limits<qint64>::max(),
                                            std::numeric_limits<qint64>::min()};
            return QVariant(ints.at(below(ints.size())));
        }
        case 2: {
            static const QList<double> reals{0.5, -0.0, 1e300, -1e300, 9.3e18, -9.3e18, 1.9e19, std::nan(""),
                                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                             std::numeric_limits<double>::denorm_min()};
            // The largest quint64 fits neither a qint64 nor, exactly, a double, so it is drawn
            // apart from both lists.
            if (chance(20))
                return QVariant(std::numeric_limits<quint64>::max());
            return QVariant(reals.at(below(reals.size())));
        }
        default:
            return chance(50) ? QVariant(bool(below(2))) : QVariant::fromValue(nullptr);
        }
    }

    // One draw in ten, and every draw when no keys were given, yields k0 to k3. Names can repeat,
    // and a repeated name replaces the earlier member, so a map may end up smaller than the count
    // drawn for it.
    QString key() { return chance(90) && !mKeys.isEmpty() ? mKeys.at(below(mKeys.size())) : QStringLiteral("k%1").arg(below(4)); }

    QVariant value(int depth)
    {
        // Each level passes depth - 1 down, so the recursion ends in a scalar at depth 0 at the
        // latest. Above that about 35% are scalars, 36% maps and 29% lists.
        if (depth <= 0 || chance(35))
            return scalar();
        if (chance(55)) {
            QVariantMap m;
            const quint32 n = below(7);
            for (quint32 i = 0; i < n; ++i)
                m.insert(key(), value(depth - 1));
            return m;
        }
        QVariantList l;
        const quint32 n = below(6);
        for (quint32 i = 0; i < n; ++i)
            l.append(value(depth - 1));
        return l;
    }

    // A random answer: one to six members of random values five levels deep at most.
    QVariantMap answer()
    {
        QVariantMap m;
        const quint32 n = 1 + below(6);
        for (quint32 k = 0; k < n; ++k)
            m.insert(key(), value(5));
        return m;
    }

    QVariant nested(QVariant inner, int levels, bool asArray)
    {
        for (int i = 0; i < levels; ++i)
            inner = asArray ? QVariant(QVariantList{inner}) : QVariant(QVariantMap{{key(), inner}});
        return inner;
    }

    // Changes one node of the tree, reached by a random walk from the root.
    void mutate(QVariant &v, int depth = 0)
    {
        // The depth limit stops the walk after 40 levels, even in a tree that nested() has made
        // far deeper.
        if (AnswerValue::isMap(v) && !v.toMap().isEmpty() && depth < 40 && chance(75)) {
            QVariantMap m = v.toMap();
            auto it = std::next(m.begin(), below(m.size()));
            if (chance(12))
                m.erase(it);
            else
                mutate(it.value(), depth + 1);
            // toMap() gave a copy, so the change counts only once the copy is stored back; each
            // level of the walk does this on the way up.
            v = m;
            return;
        }
        if (AnswerValue::isList(v) && !v.toList().isEmpty() && depth < 40 && chance(75)) {
            QVariantList l = v.toList();
            const quint32 i = below(l.size());
            if (chance(10))
                l.removeAt(i);
            else if (chance(10))
                l.insert(i, l.at(i));
            else
                mutate(l[i], depth + 1);
            v = l;
            return;
        }
        switch (below(12)) {
        case 0: v = QVariant::fromValue(nullptr); break;
        case 1: v = QVariantList{v}; break;
        case 2: v = QVariantMap{{key(), v}}; break;
        case 3: v = QVariantList(); break;
        case 4: v = QVariantMap(); break;
        case 5: v = AnswerValue::isMap(v) ? QVariant(v.toMap().values()) : QVariant(QStringLiteral("")); break;
        case 6: v = v.toString(); break;
        // Text that is no number gives 0, "2" gives 2e300, and a 23-digit number overflows to
        // infinity.
        case 7: v = QVariant(v.toString().toDouble() * 1e300); break;
        case 8: v = nested(v, int(below(300)), chance(50)); break;
        // Holds a QStringList, a different variant type from the QVariantList used elsewhere.
        case 9: v = QVariant(QStringList{QStringLiteral("a"), v.toString()}); break;
        default: v = value(4); break;
        }
    }

    // The text of an answer with a few characters changed.
    QByteArray mangledText(const QVariantMap &answer)
    {
        QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(answer)).toJson(QJsonDocument::Compact);
        static const QByteArray alphabet("{}[],:\"0123456789-.eE nulltruefalse\\");
        const quint32 edits = 1 + below(4);
        // Edits work on bytes, so they can split a multi-byte character. A removal can empty the
        // text, which ends the loop early, and the result may still be valid JSON.
        for (quint32 i = 0; i < edits && !text.isEmpty(); ++i) {
            const quint32 at = below(text.size());
            switch (below(3)) {
            case 0: text[at] = alphabet.at(below(alphabet.size())); break;
            case 1: text.insert(at, alphabet.at(below(alphabet.size()))); break;
            default: text.remove(at, 1 + below(3)); break;
            }
        }
        return text;
    }

private:
    QRandomGenerator mRng;
    QStringList mKeys;
};
