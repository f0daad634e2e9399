#pragma once

// For a test executable that shows real web pages (the engine plugin of platform/web): include this
// header in one source file of the executable and call prepareWebEngineTest() from the test class's
// static initMain(), which QTEST_MAIN runs before the application object exists.

#include <QCoreApplication>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// The engine's own code frees some of its objects through a base of another size, which
// AddressSanitizer reports as a mismatch at the first page closed. That one check is off, and only
// in the executables that include this header; everything else stays on.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((used, visibility("default"))) const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif

inline bool webEngineTestRunsAsRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

// The engine shares the application's OpenGL contexts; as root it starts only with its sandbox off;
// offscreen it draws in software, so that grabbed pages show their content.
inline void prepareWebEngineTest()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (webEngineTestRunsAsRoot() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}
