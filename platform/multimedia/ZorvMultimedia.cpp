/*
 * Loads the multimedia module through one plugin slot and connects it to the program's tap
 * tracking and fade-out. engine() asks the slot for the engine, gives it the touch rules and then
 * publishes its pointer in gLoaded, which loadedEngine() reads without touching the slot.
 * setPluginFile() clears that pointer and the log flag, so the next engine() sets the rules and
 * logs a failure afresh.
 */
#include "ZorvMultimedia.h"

#include "ZorvDismissal.h"
#include "ZorvModule.h"
#include "ZorvPlatformLog.h"
#include "ZorvTapTracker.h"

#include <atomic>

namespace {

ZorvModuleSlot &slot()
{
    static ZorvModuleSlot s(QStringLiteral(ZORV_MULTIMEDIA_PLUGIN_NAME), QStringLiteral(ZORV_MULTIMEDIA_PLUGIN_FILE),
                            QStringLiteral("the multimedia engine"));
    return s;
}

// The module's surfaces tell a tap by the program's trackers, so that its touch cancel reaches them.
class TapWatch : public ZorvTapWatch
{
public:
    void press(const QMouseEvent *event) override { mTracker.press(event); }
    void move(const QMouseEvent *event) override { mTracker.move(event); }
    bool release(const QMouseEvent *event) override { return mTracker.release(event); }
    void cancel() override { mTracker.cancel(); }

private:
    ZorvTapTracker mTracker;
};

class TouchRules : public ZorvTouchRules
{
public:
    std::unique_ptr<ZorvTapWatch> createTapWatch() override { return std::make_unique<TapWatch>(); }
    void fadeOut(QWidget *view) override { ZorvDismissal::fadeOut(view); }
};

std::atomic<ZorvMultimediaEngine *> gLoaded{nullptr};
bool gFailureLogged = false;

} // namespace

namespace ZorvMultimedia {

ZorvMultimediaEngine *engine()
{
    ZorvMultimediaEngine *e = slot().instance<ZorvMultimediaEngine>();
    // Compared with the pointer published last, so the rules are set once per engine and not at
    // each call.
    if (e && e != gLoaded.load()) {
        static TouchRules rules;
        e->setTouchRules(&rules);
    }
    // Stored after setTouchRules(), so that another thread never gets an engine still without its
    // rules.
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
