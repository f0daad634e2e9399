/*
 * Runs the real program against a local service on a private virtual X server, works it with mouse
 * and keys, and watches it by its pixels and by the requests the service logs. start() brings up
 * the data folder, X server, service and program in that order, and the other calls rely on it
 * having succeeded. Waiting functions poll while the Qt event loop runs, and stop early when the
 * program has ended. Failures go through fail(), which keeps the first reason, so later ones that
 * merely follow from it do not hide it.
 */
#include "WindowSession.h"

#include "ServiceSettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTest>

// Xlib last: its macros (None, Bool, Status...) clash with Qt's names.
#include <csignal>
#include <sys/types.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
// The window may go between listing and asking: such errors are not the test's concern.
int ignoreXError(Display *, XErrorEvent *) { return 0; }

QString screensFolder() { return qEnvironmentVariable("ZORV_BINARY_DIR") + QStringLiteral("/screens"); }
}

// Holds the test's own connection to the X server, apart from the program's. It closes with this
// object, which must go before the server does.
struct WindowSession::XState {
    Display *display = nullptr;
    // 0 until waitForWindow() has found the program's main window.
    Window window = 0;
    ~XState()
    {
        if (display)
            XCloseDisplay(display);
    }
};

// Starts nothing; processes and the data folder come with start().
WindowSession::WindowSession(QString road)
    : mRoad(std::move(road)), mX(std::make_unique<XState>())
{
}

WindowSession::~WindowSession()
{
    // The program first, then its service, then the X server it drew on.
    if (mClient.state() != QProcess::NotRunning) {
        mClient.terminate();
        // Asks first and kills after 5 seconds, so a hanging program cannot hang the test run.
        if (!mClient.waitForFinished(5000)) {
            mClient.kill();
            mClient.waitForFinished();
        }
    }
    // The slot captures `this`; output arriving while the session is being torn down must no
    // longer call readLog().
    QObject::disconnect(&mService.process, nullptr, nullptr, nullptr);
    // A stopped process does not act on a termination request until it is continued, so a service
    // still held is released here.
    holdService(false);
    // Closed while the server still runs: Xlib ends the whole process when it finds its connection
    // broken.
    mX.reset();
    if (mXServer.state() != QProcess::NotRunning) {
        mXServer.terminate();
        if (!mXServer.waitForFinished(5000)) {
            mXServer.kill();
            mXServer.waitForFinished();
        }
    }
}

// Freezes the service process with SIGSTOP, or lets it go on with SIGCONT. A held service keeps
// its port and its connections but answers nothing, so requests stay pending. Does nothing when
// the service is not running.
void WindowSession::holdService(bool held)
{
    if (mService.process.state() == QProcess::Running)
        ::kill(pid_t(mService.process.processId()), held ? SIGSTOP : SIGCONT);
}

// Needs the folder made by start().
QString WindowSession::photosFolder() const { return mHome->filePath(QStringLiteral("Photos")); }

// Returns false in every case, so that a caller can record the reason and leave in one statement.
bool WindowSession::fail(const QString &what)
{
    if (mWhy.isEmpty())
        mWhy = what;
    return false;
}

// Each stage uses what an earlier one made: the settings need the service's port, and the program
// needs the settings file and the display. On false the stages already up stay up until the
// destructor.
bool WindowSession::start(const Options &options)
{
    mHome = std::make_unique<QTemporaryDir>();
    if (!mHome->isValid() || !QDir(mHome->path()).mkpath(QStringLiteral("Photos")))
        return fail(QStringLiteral("no data folder"));
    if (!startXServer())
        return false;

    mService.arguments = {QStringLiteral("--log-requests")};
    if (!ServiceProcess::built())
        return fail(QStringLiteral("not built: ") + ServiceProcess::executable());
    if (!mService.start())
        return fail(QStringLiteral("the service did not start"));
    QObject::connect(&mService.process, &QProcess::readyReadStandardOutput, [this] { readLog(); });
    // Lines that came before the connection was made raise no new signal by themselves, so they
    // are fetched once by hand.
    readLog();

    const QString config = mHome->filePath(QStringLiteral("zorv.ini"));
    {
        QSettings s(config, QSettings::IniFormat);
        writeServiceSettings(s, mService.port());
        if (options.uploadHost)
            s.setValue(QStringLiteral("service/upload"), mService.uploadBase);
        if (!options.xmlUrl.isEmpty())
            s.setValue(QStringLiteral("service/xml"), options.xmlUrl);
        s.setValue(QStringLiteral("library/photos"), photosFolder());
        s.setValue(QStringLiteral("library/album"), mHome->filePath(QStringLiteral("Album")));
        // The file must be complete on disk before the program starts and reads it.
        s.sync();
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A platform chosen for the test process must not pass to the program, which has to draw on
    // the virtual X server.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), mDisplayName);
    env.insert(QStringLiteral("ZORV_HOME"), mHome->path());
    env.insert(QStringLiteral("ZORV_CONFIG"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), mHome->path());
    // With 0 or less nothing is set here, and a value already in the environment passes through.
    if (options.timeScale > 0)
        env.insert(QStringLiteral("ZORV_TIME_SCALE"), QString::number(options.timeScale));
    // Under AddressSanitizer: the reports of system libraries that only an X connection meets.
    if (const QString asan = env.value(QStringLiteral("ASAN_OPTIONS")); !asan.isEmpty()) {
        // Options are joined by colons, so "detect_leaks=1" becomes "detect_leaks=1:suppressions="
        // followed by the path of the file.
        env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":suppressions=") +
                                                       qEnvironmentVariable("ZORV_SOURCE_DIR") +
                                                       QStringLiteral("/tests/window/asan.supp"));
        // Video frames are converted through OpenGL, which Mesa's llvmpipe serves with code compiled by
        // LLVM at run time. Registering that code's unwind tables holds the unwinder's lock while it
        // allocates, and AddressSanitizer's full-stack unwinding on that allocation waits for the same
        // lock: the program hangs. Mesa's other software renderer compiles nothing.
        env.insert(QStringLiteral("GALLIUM_DRIVER"), QStringLiteral("softpipe"));
    }
    mClient.setProcessEnvironment(env);
    mClient.setProcessChannelMode(QProcess::SeparateChannels);
    mClient.setStandardOutputFile(QProcess::nullDevice());
    // Errors go to a file, not a pipe: nobody has to read along to keep the program from blocking,
    // and clientLog() and clientRunning() can read it after the program has ended.
    mClient.setStandardErrorFile(mHome->filePath(QStringLiteral("client.log")));
    mClient.start(qEnvironmentVariable("ZORV_BINARY_DIR") + QStringLiteral("/zorv_ipad/zorv_ipad"),
                  {QStringLiteral("-platform"), QStringLiteral("xcb")});
    if (!mClient.waitForStarted())
        return fail(QStringLiteral("the program did not start: ") + mClient.errorString());
    return waitForWindow();
}

// Gives the program's standard error so far. Before start() the file name is empty, the open fails
// and the result is empty.
QByteArray WindowSession::clientLog() const
{
    QFile log(mHome ? mHome->filePath(QStringLiteral("client.log")) : QString());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

bool WindowSession::startXServer()
{
    // -displayfd: the server takes the first free display and writes its number on standard output.
    mXServer.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!mXServer.waitForStarted())
        return fail(QStringLiteral("Xvfb did not start: ") + mXServer.errorString());
    // The number counts only once its newline is there: from "12\n" a first piece "1" would name
    // the wrong display. Short waits of 200 ms let the loop notice a server that has ended.
    QDeadlineTimer deadline(kTimeoutMs);
    QByteArray out;
    while (!out.contains('\n') && !deadline.hasExpired() && mXServer.state() == QProcess::Running) {
        mXServer.waitForReadyRead(200);
        out += mXServer.readAllStandardOutput();
    }
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(mXServer.readAllStandardError()));
    mDisplayName = QStringLiteral(":%1").arg(number);
    // Holds for the whole process. Xlib's default handler would end the test at the first error,
    // such as a question about a window just closed.
    XSetErrorHandler(ignoreXError);
    mX->display = XOpenDisplay(mDisplayName.toLatin1().constData());
    if (!mX->display)
        return fail(QStringLiteral("cannot open display ") + mDisplayName);
    return true;
}

// Finds the program's main window, gives it the focus and waits until it has it. Both parts share
// one deadline of twice kTimeoutMs.
bool WindowSession::waitForWindow()
{
    Display *d = mX->display;
    const Window root = DefaultRootWindow(d);
    QDeadlineTimer deadline(kTimeoutMs * 2);
    while (!mX->window) {
        if (!clientRunning())
            return false;
        if (deadline.hasExpired())
            return fail(QStringLiteral("the program's window was not mapped"));
        Window r = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // Without a window manager nothing is wrapped in a frame, so the program's top-level
        // windows are direct children of the root.
        if (XQueryTree(d, root, &r, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a;
                // Only a visible window of the full screen size counts. Menus and tooltips are
                // override-redirect windows and are passed over.
                if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && !a.override_redirect &&
                    a.width == 1024 && a.height == 768)
                    mX->window = children[i];
            }
            if (children)
                XFree(children);
        }
        if (!mX->window)
            QTest::qWait(100);
    }
    // No window manager here: the focus is given as one would give it.
    XSetInputFocus(d, mX->window, RevertToPointerRoot, CurrentTime);
    // Sends the request out and waits until the server has handled it, so the first question about
    // the focus already sees its effect.
    XSync(d, False);
    // The focus is read back because a refused request would go unnoticed: the error handler drops
    // its error.
    while (true) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d, &focus, &revert);
        if (focus == mX->window)
            return true;
        if (!clientRunning())
            return false;
        if (deadline.hasExpired())
            return fail(QStringLiteral("the program's window did not take the focus"));
        QTest::qWait(100);
    }
}

// Returns true while the program lives; otherwise records how it ended, with the last 3000 bytes
// of its log. QProcess learns of the end through the event loop, so a polling caller must let that
// run between calls.
bool WindowSession::clientRunning()
{
    if (mClient.state() != QProcess::NotRunning)
        return true;
    QFile log(mHome->filePath(QStringLiteral("client.log")));
    QString tail;
    if (log.open(QIODevice::ReadOnly))
        tail = QString::fromUtf8(log.readAll().right(3000));
    // The log goes in last: a "%1" inside it would be replaced by a later arg().
    return fail(QStringLiteral("the program ended (%1 %2); its last lines:\n%3")
                    .arg(mClient.exitStatus() == QProcess::CrashExit ? QStringLiteral("crash, signal")
                                                                      : QStringLiteral("exit code"))
                    .arg(mClient.exitCode())
                    .arg(tail));
}

// Runs one xdotool command line on the session's display and blocks until it ends. There is no
// return value; a failure shows only through the reason kept by fail(). The whole command, pauses
// included, must fit into kTimeoutMs.
void WindowSession::xdotool(const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), mDisplayName);
    tool.setProcessEnvironment(env);
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(kTimeoutMs) || tool.exitCode() != 0)
        fail(QStringLiteral("xdotool %1 failed").arg(arguments.join(u' ')));
}

void WindowSession::click(int x, int y)
{
    // The server takes the move before the click; no --sync, which waits out a move to where the pointer is.
    xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
             QStringLiteral("1")});
}

// One command does all the clicks, so the gap is the delay asked for, without the start of a new
// process in between.
void WindowSession::clicks(QPoint p, int count, int msApart)
{
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
             QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"), QString::number(msApart),
             QStringLiteral("1")});
}

// At 40 ms a key, 50 characters take about 2 seconds, which counts against the time limit in
// xdotool().
void WindowSession::type(const QString &text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void WindowSession::key(const QString &keysym) { xdotool({QStringLiteral("key"), keysym}); }

// Builds the whole drag as one xdotool command, so that its pace comes from the pauses alone. From
// (100, 300) to (100, 100) in 4 steps the pointer passes y = 250, 200, 150 and 100.
void WindowSession::drag(QPoint from, QPoint to, int steps, int msPerStep, int holdMs)
{
    // xdotool's sleep takes seconds: 15 ms becomes "sleep 0.015".
    const auto pause = [](int ms) { return QStringList{QStringLiteral("sleep"), QString::number(ms / 1000.0)}; };
    QStringList args{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")};
    // At least one step, which keeps the division below valid and makes the pointer reach `to`.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        if (msPerStep > 0)
            args << pause(msPerStep);
        const QPoint p = from + (to - from) * i / steps;
        args << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y());
    }
    // The pointer rests at `to` with the button down, so that the drag need not end in full
    // motion.
    if (holdMs > 0)
        args << pause(holdMs);
    args << QStringLiteral("mouseup") << QStringLiteral("1");
    xdotool(args);
}

// Fetches a path straight from the service, not through the program. The result is empty on an
// error and on a timeout, the latter also being what a held service leads to; an empty body looks
// the same.
QByteArray WindowSession::askService(const QString &pathAndQuery)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(mService.base + pathAndQuery)));
    const bool finished = QTest::qWaitFor([reply] { return reply->isFinished(); }, kTimeoutMs);
    const QByteArray body = finished && reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    delete reply;
    return body;
}

// Copies the whole virtual screen, not just the program's window. The result is null when the
// server gives no picture or one that is not 32 bits per pixel.
QImage WindowSession::grab()
{
    Display *d = mX->display;
    XImage *x = XGetImage(d, DefaultRootWindow(d), 0, 0, 1024, 768, AllPlanes, ZPixmap);
    if (!x)
        return {};
    QImage image;
    if (x->bits_per_pixel == 32) {
        image = QImage(x->width, x->height, QImage::Format_RGB32);
        // Row by row, since the X image may pad its lines differently from QImage; 1024 pixels are
        // 4096 bytes.
        for (int y = 0; y < x->height; ++y)
            memcpy(image.scanLine(y), x->data + qsizetype(y) * x->bytes_per_line, size_t(x->width) * 4);
    }
    XDestroyImage(x);
    return image;
}

// Keeps a picture for people to look at: road "a" and step "b" give "window-a-b.png". A second
// call with the same step overwrites the first.
QImage WindowSession::shot(const QString &step)
{
    const QImage image = grab();
    QDir().mkpath(screensFolder());
    image.save(screensFolder() + QStringLiteral("/window-%1-%2.png").arg(mRoad, step));
    return image;
}

// Grabs the screen about every 100 ms until `done` accepts a picture. `done` sees each valid
// picture in turn, so it may keep state between calls, as waitForSettled() does. On a timeout the
// last picture is saved for inspection.
bool WindowSession::waitForPixels(const QString &step, const QString &what,
                                  const std::function<bool(const QImage &)> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QImage image;
    while (true) {
        if (!clientRunning())
            return false;
        image = grab();
        if (!image.isNull() && done(image))
            return true;
        if (deadline.hasExpired())
            break;
        QTest::qWait(100);
    }
    QDir().mkpath(screensFolder());
    image.save(screensFolder() + QStringLiteral("/window-%1-%2-timeout.png").arg(mRoad, step));
    return fail(QStringLiteral("%1: not seen within %2 s").arg(what).arg(timeoutMs / 1000));
}

// Accepts a picture only after `region` has stayed the same for kRestMs. Rest is judged on the
// region alone but `done` gets the full picture, so something blinking elsewhere does not hold up
// the wait.
bool WindowSession::waitForSettled(const QString &step, const QString &what,
                                   const std::function<bool(const QImage &)> &done, const QRect &region, int timeoutMs)
{
    // Two pictures alike are not enough: a program held up on a busy machine draws nothing for a
    // while, also half-way through a move.
    QImage previous;
    QElapsedTimer unchanged;
    return waitForPixels(step, what + QStringLiteral(" (at rest)"),
                         [&](const QImage &i) {
                             QImage now = i.copy(region);
                             // The first picture has nothing to compare with and only starts the
                             // clock; each change starts it again.
                             if (previous.isNull() || previous != now) {
                                 previous = std::move(now);
                                 unchanged.start();
                                 return false;
                             }
                             return unchanged.elapsed() >= kRestMs && done(i);
                         },
                         timeoutMs);
}

// Asks for rest on the whole screen and for a silent service. With quietMs 500, a line read 300 ms
// ago still holds it back.
bool WindowSession::waitForQuiet(const QString &step, const QString &what,
                                 const std::function<bool(const QImage &)> &done, int quietMs, int timeoutMs)
{
    return waitForSettled(step, what + QStringLiteral(" (no request for %1 ms)").arg(quietMs),
                          [&](const QImage &i) {
                              readLog();
                              // The timer is invalid until the first line has been read, and no
                              // request at all counts as quiet.
                              return (!mLastRequest.isValid() || mLastRequest.elapsed() >= quietMs) && done(i);
                          },
                          QRect(0, 0, 1024, 768), timeoutMs);
}

// Splits the service's output into lines. Output can break anywhere: "GET /a\nGET /b" yields one
// line, and "GET /b" waits in mLogPending for its newline.
void WindowSession::readLog()
{
    mLogPending += mService.process.readAllStandardOutput();
    qsizetype end;
    while ((end = mLogPending.indexOf('\n')) >= 0) {
        mLog << QString::fromUtf8(mLogPending.left(end)).trimmed();
        // Measures from when the line was read here, which may be later than when the request was
        // made.
        mLastRequest.start();
        mLogPending.remove(0, end + 1);
    }
}

// Call this before the action whose requests matter. Reading first puts lines already waiting
// before the mark.
void WindowSession::markRequests()
{
    readLog();
    mMark = mLog.size();
}

QStringList WindowSession::requestsSinceMark()
{
    readLog();
    return mLog.mid(mMark);
}

// Also accepts a request logged between the mark and this call, so a quick one is not missed.
bool WindowSession::waitForRequest(const QString &path, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        // The path is all that follows the first space. "/list/" matches "GET /list/3" because it
        // ends in a slash; "/list" matches only "GET /list" itself, without a query.
        for (const QString &line : requestsSinceMark())
            if (const QString p = line.section(QLatin1Char(' '), 1); p == path || (path.endsWith(u'/') && p.startsWith(path)))
                return true;
        if (!clientRunning())
            return false;
        if (deadline.hasExpired())
            break;
        QTest::qWait(50);
    }
    QDir().mkpath(screensFolder());
    grab().save(screensFolder() + QStringLiteral("/window-%1-wire-timeout.png").arg(mRoad));
    return fail(QStringLiteral("no request to %1 within %2 s; since the mark: %3")
                    .arg(path)
                    .arg(timeoutMs / 1000)
                    .arg(requestsSinceMark().join(QStringLiteral(", "))));
}
