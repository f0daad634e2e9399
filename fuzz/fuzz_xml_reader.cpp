// The XML answer reader fed arbitrary bytes: no crash, no hang, a dictionary or nothing.

#include "XMLParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    (void)XMLParser::dictionaryForXMLData(bytes, &error);
    return 0;
}
