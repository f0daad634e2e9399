#pragma once

#include <functional>

class ZorvWindow;

// What the application object asks of the program's delegate.
class ZorvApplicationDelegate
{
public:
    virtual ~ZorvApplicationDelegate() = default;
    virtual ZorvWindow *window() const = 0;
    // Set before launch.
    virtual void setWindow(ZorvWindow *window) = 0;
    virtual bool didFinishLaunching() = 0;
    virtual void willResignActive() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
};

// The shared application: knows its delegate and the window.
namespace ZorvApplication {

ZorvApplicationDelegate *delegate();

// Gives the delegate a new window (owned by the window's holder: the delegate), makes it the
// shared delegate and runs its launch. Needs a QApplication.
bool launch(ZorvApplicationDelegate *delegate);
// Forgets the delegate (tests, teardown).
void reset();

// Whether the device should stay awake (the idle timer switched off). Only recorded: nothing here
// holds off a screen saver.
void setIdleTimerDisabled(bool disabled);
bool isIdleTimerDisabled();

// The program's main: a QApplication over the arguments, the delegate from the factory, launch, the
// event loop until the window is closed; the delegate is told of termination.
int main(int argc, char *argv[], const std::function<ZorvApplicationDelegate *()> &makeDelegate);

} // namespace ZorvApplication
