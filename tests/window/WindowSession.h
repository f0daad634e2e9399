#pragma once

#include "ServiceProcess.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// The real program on an X server of its own (Xvfb, 1024 x 768) against the zorv-service executable:
// input through the X server (xdotool), the service's request log, the pixels of the root window.
// Every wait fails at once when the program has ended.
class WindowSession
{
public:
    explicit WindowSession(QString road);
    ~WindowSession();
    WindowSession(const WindowSession &) = delete;
    WindowSession &operator=(const WindowSession &) = delete;

    struct Options {
        // The client's uploads pointed at the service's upload host.
        bool uploadHost = false;
        // The program's time scale (ZORV_TIME_SCALE); 0 leaves it as the environment has it.
        double timeScale = 0;
        // The client's XML interface ([service] xml) at this address instead of the service's.
        QString xmlUrl;
    };
    // X server, service and program started, the program's window mapped and focused; false with why().
    bool start(const Options &options);
    bool start() { return start(Options{}); }

    QString why() const { return mWhy; }
    QString photosFolder() const;

    // Input through the X server, at root window coordinates (the window lies at 0, 0).
    void click(int x, int y);
    void click(QPoint p) { click(p.x(), p.y()); }
    // `count` clicks at one place, `msApart` from one to the next.
    void clicks(QPoint p, int count, int msApart);
    void type(const QString &text);
    void key(const QString &keysym);
    // A press at `from`, `steps` moves to `to` `msPerStep` apart and the release, in one go; with
    // `holdMs` the finger stays still that long before it lifts (no speed left at the release).
    void drag(QPoint from, QPoint to, int steps, int msPerStep, int holdMs = 0);

    // The body of the service's answer to a GET of `pathAndQuery` (from the "/" on) made by the test
    // itself, without the program's session; empty when none came.
    QByteArray askService(const QString &pathAndQuery);

    // The root window's pixels now; saved as screens/window-<road>-<step>.png.
    QImage grab();
    QImage shot(const QString &step);

    // Waits until `done` holds for a fresh picture of the root window; on time-out the last picture
    // is saved as window-<road>-<step>-timeout.png and why() says `what`.
    bool waitForPixels(const QString &step, const QString &what, const std::function<bool(const QImage &)> &done,
                       int timeoutMs = kTimeoutMs);
    // The same, and the picture at rest: `region` unchanged for kRestMs (animations over).
    bool waitForSettled(const QString &step, const QString &what, const std::function<bool(const QImage &)> &done,
                        const QRect &region = QRect(0, 0, 1024, 768), int timeoutMs = kTimeoutMs);
    // The same, and no request logged for `quietMs`: what the screen asked for has come in (a program
    // held up on a busy machine can leave a spinner still for two pictures).
    bool waitForQuiet(const QString &step, const QString &what, const std::function<bool(const QImage &)> &done,
                      int quietMs = 1500, int timeoutMs = kTimeoutMs);
    // Waits for a request to `path` in the service's log after the mark; a path ending in "/" is a prefix.
    // On time-out the picture then is saved as window-<road>-wire-timeout.png.
    bool waitForRequest(const QString &path, int timeoutMs = kTimeoutMs);
    // Requests logged from now on count for waitForRequest and requestsSinceMark.
    void markRequests();
    QStringList requestsSinceMark();

    // Holds the service still (stopped: connections wait, nothing is answered) or lets it go on, so
    // that the program can be seen waiting for an answer, or running out of time for one.
    void holdService(bool held);
    // What the program has written to its standard error so far (its log).
    QByteArray clientLog() const;
    // The program's process id (0 when it does not run).
    qint64 clientPid() const { return mClient.processId(); }

    // The program still runs; otherwise why() says how it ended.
    bool clientRunning();

    static constexpr int kTimeoutMs = 30000;
    static constexpr int kRestMs = 300;

private:
    void readLog();
    void xdotool(const QStringList &arguments);
    bool fail(const QString &what); // keeps the first reason; false
    bool startXServer();
    bool waitForWindow();

    QString mRoad;
    QString mWhy;
    std::unique_ptr<QTemporaryDir> mHome;
    QProcess mXServer;
    QString mDisplayName;
    struct XState;
    std::unique_ptr<XState> mX;
    ServiceProcess mService;
    QProcess mClient;
    QStringList mLog;
    QByteArray mLogPending;
    qsizetype mMark = 0;
    QElapsedTimer mLastRequest; // since the last line of the log
};
