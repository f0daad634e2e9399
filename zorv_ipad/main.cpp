#include "ZorvApplication.h"
#include "ZorvAudioSession.h"
#include "ZorvFirstFrameProbe.h"
#include "zorv_ipadAppDelegate.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // The web engine, loaded later as a plugin, shares the application's OpenGL contexts: set before
    // the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt Multimedia reads its backend when the first player is made.
    ZorvAudioSession::selectMediaBackend();
    return ZorvApplication::main(argc, argv, [] {
        ZorvFirstFrameProbe::installIfAsked();
        return new zorv_ipadAppDelegate;
    });
}
