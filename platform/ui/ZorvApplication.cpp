/*
 * Keeps one process-wide delegate pointer and runs the program around it: main() builds the
 * QApplication, then the delegate, launches it and runs the event loop. The pointer is only
 * borrowed; in main() a unique_ptr owns the object.
 */
#include "ZorvApplication.h"

#include "ZorvScrollIndicatorStyle.h"
#include "ZorvWindow.h"
#include "ZorvVersion.h"

#include <QApplication>
#include <atomic>
#include <memory>

namespace ZorvApplication {

static ZorvApplicationDelegate *gDelegate = nullptr;

ZorvApplicationDelegate *delegate() { return gDelegate; }

bool launch(ZorvApplicationDelegate *d)
{
    // Stored before didFinishLaunching(), so code reached from there can already call delegate().
    gDelegate = d;
    if (!d)
        return false;
    if (!d->window())
        d->setWindow(new ZorvWindow);
    return d->didFinishLaunching();
}

void reset() { gDelegate = nullptr; }

static std::atomic<bool> gIdleTimerDisabled{false};

void setIdleTimerDisabled(bool disabled) { gIdleTimerDisabled = disabled; }
bool isIdleTimerDisabled() { return gIdleTimerDisabled; }

int main(int argc, char *argv[], const std::function<ZorvApplicationDelegate *()> &makeDelegate)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorv_ipad"));
    QApplication::setApplicationVersion(QStringLiteral(ZORV_CLIENT_VERSION));
    ZorvScrollIndicatorStyle::install();
    std::unique_ptr<ZorvApplicationDelegate> d(makeDelegate());
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&d] {
        if (d)
            d->willTerminate();
    });
    launch(d.get());
    const int rc = QApplication::exec();
    // The shared pointer is cleared before the delegate is destroyed, so delegate() gives null
    // during its destructor.
    reset();
    d.reset();
    return rc;
}

} // namespace ZorvApplication
