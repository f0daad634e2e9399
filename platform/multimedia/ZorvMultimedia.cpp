#include "ZorvMultimedia.h"

#include "ZorvModule.h"
#include "ZorvPlatformLog.h"

#include <atomic>

namespace {

ZorvModuleSlot &slot()
{
    static ZorvModuleSlot s(QStringLiteral(ZORV_MULTIMEDIA_PLUGIN_NAME), QStringLiteral(ZORV_MULTIMEDIA_PLUGIN_FILE),
                            QStringLiteral("the multimedia engine"));
    return s;
}

std::atomic<ZorvMultimediaEngine *> gLoaded{nullptr};
bool gFailureLogged = false;

} // namespace

namespace ZorvMultimedia {

ZorvMultimediaEngine *engine()
{
    ZorvMultimediaEngine *e = slot().instance<ZorvMultimediaEngine>();
    gLoaded.store(e);
    if (!e && !gFailureLogged) {
        gFailureLogged = true;
        qCWarning(lcMedia).noquote() << "multimedia engine unavailable:" << slot().failure();
    }
    return e;
}

ZorvMultimediaEngine *loadedEngine()
{
    return gLoaded.load();
}

QString unavailableReason()
{
    return engine() ? QString() : slot().failure();
}

void setPluginFile(const QString &path)
{
    slot().setFile(path);
    gLoaded.store(nullptr);
    gFailureLogged = false;
}

} // namespace ZorvMultimedia
