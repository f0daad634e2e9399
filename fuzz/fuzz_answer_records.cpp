// JSON answer text through the answer reader to every record factory: no crash, and the checks that
// hold for any input (no record for nothing, no URL kept that is not a web URL) hold.

#include "RecordFactories.h"
#include "ZorvJsonReader.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    File::setViewerUserIdSource([] { return QStringLiteral("42"); });
    QLoggingCategory::setFilterRules(QStringLiteral("zorv.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<RecordFactories::Factory> factories = RecordFactories::factories();
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QVariantMap> answer = ZorvJsonReader::readObject(text);
    if (!answer)
        return 0;
    for (const QVariantMap &m : RecordFactories::innerMaps(*answer, 8)) {
        for (const RecordFactories::Factory &f : factories) {
            const bool built = f.build(m);
            if (m.isEmpty() && built && !f.givesRecordForNothing)
                RecordFactories::fault(f.name, QStringLiteral("gave a record for nothing"));
        }
    }
    if (!RecordFactories::faults.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(RecordFactories::faults.join(QLatin1Char('\n'))));
        abort();
    }
    return 0;
}
