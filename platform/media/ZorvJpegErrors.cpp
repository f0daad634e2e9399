#include "ZorvJpegErrors.h"

#include <jerror.h>

namespace {

QString messageOf(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    return QString::fromLatin1(text);
}

[[noreturn]] void onFatal(j_common_ptr info)
{
    auto *errors = reinterpret_cast<ZorvJpegErrors *>(info->err);
    errors->error = messageOf(info);
    std::longjmp(errors->fatal, 1);
}

void onMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // trace messages
    auto *errors = reinterpret_cast<ZorvJpegErrors *>(info->err);
    ++info->err->num_warnings;
    switch (info->err->msg_code) {
    case JWRN_HIT_MARKER:      // the entropy-coded data stops short
    case JWRN_JPEG_EOF:        // the file stops short
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:     // a restart marker lost: the rows up to the next one are lost
        break;
    default:
        return; // the pixels are whole (an unknown revision, extra bytes before a marker...)
    }
    if (errors->damage.isNull())
        errors->damage = messageOf(info);
}

} // namespace

jpeg_error_mgr *ZorvJpegErrors::install()
{
    jpeg_std_error(&manager);
    manager.error_exit = onFatal;
    manager.emit_message = onMessage;
    return &manager;
}
