#include "Pixels.h"
#include "TestPictures.h"
#include "WindowSession.h"

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QTest>

#include <algorithm>

using namespace Pixels;

namespace {
// Window coordinates: a screen lies at (0, 20, 1024, 748) below the 20-point status strip, so a
// point (x, y) of a screen's frame is (x, y + 20) on the window.
constexpr int kStrip = 20;
constexpr QPoint onScreen(int x, int y) { return {x, y + kStrip}; }

const QRgb kStripColour = qRgb(0, 0, 0);

// The strip region holds only the strip: one colour, nothing of a screen drawn over it.
bool stripOnly(const QImage &image) { return shareNear(image, QRect(0, 0, 1024, kStrip), kStripColour, 8) > 0.999; }

// A row of pixels within one point of `row`.
bool hasRowNear(const QList<int> &rows, int row)
{
    for (int r : rows)
        if (std::abs(r - row) <= 1)
            return true;
    return false;
}

QString rowsText(const QList<int> &rows)
{
    QStringList out;
    for (int r : rows)
        out << QString::number(r);
    return out.join(u',');
}

#define VERIFY_SESSION(cond, session) QVERIFY2(cond, qPrintable((session).why()))
// The same in a helper that returns a value.
#define VERIFY_SESSION_OR(cond, session, value)                                                                    \
    do {                                                                                                           \
        if (!QTest::qVerify(static_cast<bool>(cond), #cond, qPrintable((session).why()), __FILE__, __LINE__))      \
            return value;                                                                                          \
    } while (false)
}

// The main roads of the program in a real X window, driven as a person drives them. Points are
// window coordinates; a screen's frames lie inside the screen, placed at (0, 20) below the strip.
class tst_WindowRoads : public QObject
{
    Q_OBJECT

    // Signs in as the sample user through the form, past the newcomer dialog and the start page's
    // first-use cover. With `checkForm` the form's place is checked and every step saved.
    void signIn(WindowSession &s, bool checkForm);
    void failedSignInAlertTakesTheKeys(WindowSession &s);
    // Where a road begins: the client started and signed in on its start page, or further on the
    // channel of followed updates. A failed step fails the test, which the caller then ends.
    enum class RoadStart { SignedIn, Feed };
    void startRoad(WindowSession &s, RoadStart at, const WindowSession::Options &options = {});
    // From the start page: 我的空间, then one of its topics, shown once its tiles have come.
    void openMySpaceTopic(WindowSession &s, QPoint card);
    // The room's list mode (列表), and there a folder's list.
    void showList(WindowSession &s);
    void openListedFolder(WindowSession &s, QPoint item);
    // Started and signed in, one of 我的空间's topics in list mode; with `folder`, that folder's list
    // opened too.
    void openListedTopic(WindowSession &s, QPoint card, QPoint folder = QPoint(-1, -1));
    // A tile or list item opens its file page; the guide of a first file page of another user's file
    // is tapped away.
    void openFilePage(WindowSession &s, QPoint tile, const QString &step, bool guide);
    // A click on the viewer opens it full screen with its toolbar whole below the strip; "返回"
    // brings the file page back as it was (`page`, before the click). A document's first full screen
    // lays its guide over the viewer and the toolbar: it is tapped away first (`guideOverPage`: a
    // region of the page that the guide's dark panel hides).
    void fullScreenAndBack(WindowSession &s, QPoint tap, const QString &step, bool pageReachesBottom,
                           const QRect &guideOverPage = QRect());
    void back(WindowSession &s, const QString &step, const QImage &page);
    // In 读书笔记's list, 讲义.pdf's file page with its converted page drawn.
    void openLecture(WindowSession &s);

private Q_SLOTS:
    void signIn();
    void channel();
    void picture();
    void documents();
    void video();
    void audio();
    void upload();
    void pictureBurst();
    void refreshFromPageTwo();
    void messagesFailThenAgain();
    void hostileSignInAnswer();
    void quickTaps();
    void topicDialogKeys();
    void libraryPhotosUpload();
    void uploadDoubleTap();
    void folderDialogDoubleTap();
    void roomUploadDoubleTap();
    void bigPhotoFromEmptyCache();
    void damagedPhotoUpload();
    void guidesAndFullScreenDoubleTaps();
    void documentFullScreenDoubleTaps();
};

namespace {
// The sign-in form (frames inside the screen).
constexpr QPoint kAccountField = onScreen(511, 108);
// The texts of the account and password fields, right of their labels and left of the clear button
// that shows while one is edited.
const QRect kAccountText(420, 112, 210, 34);
const QRect kPasswordText(420, 165, 210, 34);
const QRect kFormFields(366, 107, 292, 97);
const QRect kPasswordLabel(378, 172, 36, 20); // "密码"
// The alert panel's fill, and a strip inside its left edge (the panel is 284 wide, centred).
const QRgb kAlertNavy = qRgb(24, 44, 78);
const QRect kAlertPanelEdge(375, kStrip, 4, 748);
constexpr int kFormDivider = 67 + kStrip; // "login_page_line" at (0, 67, 1024, 2)
constexpr QRect kRegisterButton{905, 12 + kStrip, 91, 43};
const QRect kSignInButtonArea(376, 200, 270, 130);
constexpr QPoint kSignInButton{513, 273};
const QRgb kSignInGreen = qRgb(136, 188, 28);
// The newcomer dialog's "开始旅程" (green) and "跳过" buttons share a row.
constexpr int kStartJourneyX = 931;
constexpr int kSkipX = 87;
const QRgb kDialogGreen = qRgb(127, 184, 6);

// The start page.
constexpr QRect kMySpaceButton{28, 598, 370, 98};
constexpr QPoint kWall{280, 180};
constexpr QPoint kUploadButton{940, 511};
constexpr QPoint kMoreButton{941, 631};
// A main screen's title bar: the "nav" artwork's blue across its head (0, 20, 1024, 53).
const QRect kNavHead(150, 24, 250, 16);
const QRgb kNavBlue = qRgb(43, 89, 149);
constexpr QPoint kBack{33, 47};
// The start page's message button, (920, 550, 42, 42) as the upload button above it.
constexpr QPoint kMessageButton{941, 571};
// The message centre: its load-more row's button, and the notice's bubble where the empty-list view's is.
const QRect kMessageMoreRow(290, 118, 444, 43);
const QRect kMessageNotice(290, 205, 420, 70);
// One's own topic room: the green "上传" of its head, where 我的空间's head has only the artwork.
const QRect kRoomUpload(880, 50, 60, 8);
// 我的空间: the topic cards.
constexpr QPoint kTravelCard{135, 240};
constexpr QPoint kNotesCard{637, 240};
// A topic room: mode switch 列表, and the list's grid (four a row).
constexpr QPoint kListMode{938, 730};
constexpr QPoint listItem(int column, int row) { return {135 + 251 * column, 160 + 207 * row}; }
// The file page: its information panel (white; grey under the first-use guide) and the viewer area.
const QRect kInfoPanel(40, 300, 240, 80);
// Inside the info panel's left edge: white once the page stands in place, the screen's grey while it slides in.
const QRect kInfoPanelEdge(30, 300, 30, 80);
const QRect kViewer(321, 155, 655, 484);
constexpr QPoint kGuideTap{160, 650};
// Full screen: (0, 0, 1024, 748) of the screen, its toolbar (0, 0, 1024, 40) black with a title.
const QRect kToolbar(0, kStrip, 1024, 40);
// The rows above the toolbar's bottom edge: where its title and its "返回" lie.
const QRect kToolbarTitle(100, kStrip, 824, 38);
const QRect kToolbarBack(5, kStrip, 90, 38);
constexpr QPoint kToolbarBackPoint{38, kStrip + 20};
// Video player (321, 135, 655, 426) in the screen; its play button 130 x 130 centred.
const QRect kPlayer(321, 155, 655, 426);
const QRect kPlayButton(583, 303, 130, 130);
const QPoint kPlayPoint = kPlayButton.center();
const QRgb kOtherFileGrey = qRgb(107, 107, 107);
// The player's bar along the player's bottom edge (40 high): its ▶ and full-screen buttons (32 x 32,
// 8 in from the ends); in full screen the same along the screen's bottom edge.
const QRect kBarPlay(kPlayer.left() + 8, kPlayer.bottom() - 35, 32, 32);
const QRect kBarFullScreen(kPlayer.right() - 39, kPlayer.bottom() - 35, 32, 32);
const QRect kFullBarPlay(8, 767 - 35, 32, 32);
const QRect kFullBarBack(1024 - 40, 767 - 35, 32, 32);
// Audio player: the control bar along the viewer's bottom, its play button and total time.
const QRect kAudioBar(301, 688, 695, 60);
constexpr QPoint kAudioPlay{406, 718};
const QRect kAudioPlayButton(384, 696, 44, 44);
const QRect kAudioTotal(880, 706, 56, 24);

// A point of the area where a picture is drawn (many colours around it, more than text); null when none.
QPoint pointOnPicture(const QImage &i, const QRect &area)
{
    for (int y = area.top() + 20; y < area.bottom() - 20; y += 40)
        for (int x = area.left() + 20; x < area.right() - 20; x += 40)
            if (colours(i, QRect(x - 15, y - 15, 30, 30), 120) >= 120) // more than antialiased text has
                return {x, y};
    return {};
}

// The alert panel's own colour, with nothing of the form through it, down its left edge.
bool alertShown(const QImage &i) { return linesNear(i, kAlertPanelEdge, kAlertNavy, 6).size() >= 60; }
bool alertGoneFromTheForm(const QImage &i)
{
    return linesNear(i, kAlertPanelEdge, kAlertNavy, 6).isEmpty() && shareNear(i, kSignInButtonArea, kSignInGreen, 40) > 0.15;
}

// A line of /proc/<pid>/status ("VmRSS:", "VmHWM:") in MiB; -1 when it cannot be read.
double processMiB(qint64 pid, const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Answers every request, once its body has come, with one XML answer.
class XmlAnswerHost : public QTcpServer
{
public:
    explicit XmlAnswerHost(QByteArray answer) : mAnswer(std::move(answer))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = nextPendingConnection();
            auto request = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                *request += socket->readAll();
                const qsizetype headEnd = request->indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return;
                const qsizetype at = request->toLower().indexOf("content-length:");
                const qsizetype length = at >= 0 && at < headEnd
                    ? request->mid(at + 15, request->indexOf("\r\n", at) - at - 15).trimmed().toLongLong() : 0;
                if (request->size() < headEnd + 4 + length)
                    return;
                request->clear();
                ++asked;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(mAnswer.size()) + "\r\n\r\n");
                socket->write(mAnswer);
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/xml?encrypt=0").arg(serverPort()); }
    int asked = 0;

private:
    QByteArray mAnswer;
};

// A main screen's title bar is there, not dimmed.
bool titleBarShown(const QImage &i) { return shareNear(i, kNavHead, kNavBlue, 30) > 0.8; }
// Something drawn in the region: many colours, not a plain fill.
bool hasPicture(const QImage &i, const QRect &r, int atLeast = 24) { return colours(i, r, atLeast) >= atLeast; }
}

// What is typed while an alert is up reaches neither field of the form behind it, also with a field
// focused as the alert comes up; Return closes the alert and the next key lands in the password field.
// First the empty password's alert, over the focused password field; then a wrong password: the
// "登录失败" alert comes up, opaque, once the form, disabled while its request ran, is back.
void tst_WindowRoads::failedSignInAlertTakesTheKeys(WindowSession &s)
{
    s.markRequests();
    s.click(kAccountField);
    s.type(QStringLiteral("alice@zorv.test"));
    s.key(QStringLiteral("Return"));
    // The password field has the focus; the e-mail completion list gone from over it; the whole account
    // drawn ("alice@zorv.test" ends at x 542: a slow program may still be taking the keys).
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("account"), QStringLiteral("the form with its account"),
                                    [](const QImage &i) {
                                        return shareNear(i, kSignInButtonArea, kSignInGreen, 40) > 0.15
                                            && shareNear(i, kPasswordText, qRgb(51, 51, 51), 40) < 0.01
                                            && inkRight(i, kAccountText, qRgb(51, 51, 51), 40) >= 536;
                                    },
                                    kFormFields),
                   s);
    const QImage account = s.shot(QStringLiteral("account"));
    // The panel's own colour, with nothing of the form through it, down its left edge.
    auto alertUp = alertShown;
    auto alertGone = alertGoneFromTheForm;
    // Both fields as they were before the alert: a caret may blink in a field; three more characters
    // would change far more.
    auto fieldsAsBefore = [](const QImage &before, const QImage &now, const QString &alert) {
        for (const QRect &field : {kAccountText, kPasswordText}) {
            const double changed = shareChanged(before, now, field);
            QVERIFY2(changed < 0.01, qPrintable(QStringLiteral("%1 of the field at %2 changed while the %3 alert was up")
                                                    .arg(changed)
                                                    .arg(describe(field), alert)));
        }
    };

    s.click(kSignInButton);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("empty-alert"), QStringLiteral("the empty password's alert"), alertUp), s);
    s.type(QStringLiteral("zzz"));
    s.key(QStringLiteral("Return"));
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("after-empty-alert"), QStringLiteral("the form after Return"),
                                    alertGone, kFormFields),
                   s);
    fieldsAsBefore(account, s.shot(QStringLiteral("after-empty-alert")), QStringLiteral("empty password's"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(s.requestsSinceMark().filter(QStringLiteral("/userInfo/sec2login")).isEmpty(),
             "an empty password was sent");

    s.type(QStringLiteral("wrong-1001"));
    // All ten of the password's dots drawn (a slow program may still be taking the keys).
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("filled"), QStringLiteral("the filled form"),
                                    [](const QImage &i) {
                                        return shareNear(i, kSignInButtonArea, kSignInGreen, 40) > 0.15
                                            && shareNear(i, kPasswordLabel, qRgb(255, 255, 255), 10) < 0.9
                                            && shareNear(i, kPasswordText, qRgb(51, 51, 51), 40) > 0.13;
                                    },
                                    kFormFields),
                   s);
    const QImage filled = s.shot(QStringLiteral("filled"));
    s.click(kSignInButton);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/userInfo/sec2login")), s);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("alert"), QStringLiteral("the sign-in failure alert"), alertUp), s);
    s.shot(QStringLiteral("alert"));
    s.type(QStringLiteral("zzz"));
    s.key(QStringLiteral("Return"));
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("after-alert"), QStringLiteral("the form after Return"), alertGone,
                                    kFormFields),
                   s);
    const QImage after = s.shot(QStringLiteral("after-alert"));
    fieldsAsBefore(filled, after, QStringLiteral("sign-in failure"));
    if (QTest::currentTestFailed())
        return;

    // The password field has the focus again: one more dot there, nothing in the account.
    const double dots = shareNear(after, kPasswordText, qRgb(51, 51, 51), 40);
    s.type(QStringLiteral("x"));
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("typed-after-alert"), QStringLiteral("a dot more in the password"),
                                    [dots](const QImage &i) {
                                        return shareNear(i, kPasswordText, qRgb(51, 51, 51), 40) > dots + 0.008;
                                    },
                                    kFormFields),
                   s);
    const double changed = shareChanged(after, s.shot(QStringLiteral("typed-after-alert")), kAccountText);
    QVERIFY2(changed < 0.01, qPrintable(QStringLiteral("%1 of the account field changed with the key after the alert")
                                            .arg(changed)));
}

void tst_WindowRoads::signIn(WindowSession &s, bool checkForm)
{
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("form"), QStringLiteral("the sign-in form"),
                                   [](const QImage &i) { return shareNear(i, kSignInButtonArea, kSignInGreen, 40) > 0.15; }),
                   s);
    if (checkForm) {
        const QImage form = s.shot(QStringLiteral("form"));
        QVERIFY2(stripOnly(form), "something of the sign-in form is drawn in the strip region");
        // The frame's divider below the strip: the whole form lies in the area below it.
        const QList<int> divider = linesNear(form, QRect(0, 40, 300, 80), qRgb(0xc9, 0xd1, 0xdc));
        QVERIFY2(hasRowNear(divider, kFormDivider),
                 qPrintable(QStringLiteral("the form's divider is at window rows %1, not %2")
                                .arg(rowsText(divider))
                                .arg(kFormDivider)));
        // The register button whole: its top and bottom edges both below the strip.
        const QList<int> edges =
            linesNear(form, QRect(kRegisterButton.x() + 10, kStrip, 20, 80), qRgb(0xc3, 0xc8, 0xcf), 16);
        QVERIFY2(hasRowNear(edges, kRegisterButton.top()) && hasRowNear(edges, kRegisterButton.bottom()),
                 qPrintable(QStringLiteral("the register button's edges are at window rows %1, not %2 and %3")
                                .arg(rowsText(edges))
                                .arg(kRegisterButton.top())
                                .arg(kRegisterButton.bottom())));
    }

    if (checkForm) {
        failedSignInAlertTakesTheKeys(s);
        if (QTest::currentTestFailed())
            return;
    }

    s.markRequests();
    s.click(kAccountField);
    s.key(QStringLiteral("ctrl+a"));
    s.type(QStringLiteral("alice@zorv.test"));
    s.key(QStringLiteral("Return"));
    s.key(QStringLiteral("ctrl+a"));
    s.type(QStringLiteral("alice-1001"));
    s.key(QStringLiteral("Return"));
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/userInfo/sec2login")), s);

    // A new user meets the newcomer dialog and skips it: "跳过" is level with the green "开始旅程".
    QList<int> greenRows;
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("newcomer"), QStringLiteral("the newcomer dialog"),
                                   [&](const QImage &i) {
                                       greenRows = linesNear(i, QRect(kStartJourneyX - 40, kStrip, 20, 200), kDialogGreen, 12);
                                       return greenRows.size() >= 20;
                                   }),
                   s);
    if (checkForm) {
        const QImage dialog = s.shot(QStringLiteral("newcomer"));
        QVERIFY(stripOnly(dialog));
        // One first-use guide at a time: below the dialog's panel the start page shows uncovered, not the
        // start page's own guide picture (dark, its caption there).
        const QRect below(300, 761, 424, 6);
        QVERIFY2(brightness(dialog, below) > 200, qPrintable(describe(below)));
    }
    s.click(kSkipX, (greenRows.first() + greenRows.last()) / 2);
    // The start page under its first-use cover; a tap anywhere takes the cover away.
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("start-cover"), QStringLiteral("the start page's first-use cover"),
                                   [](const QImage &i) { return brightness(i, kMySpaceButton) < 120; }),
                   s);
    if (checkForm)
        s.shot(QStringLiteral("start-cover"));
    s.click(512, 740);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("start"), QStringLiteral("the start page without its cover"),
                                   [](const QImage &i) {
                                       return brightness(i, kMySpaceButton) > 200 && hasPicture(i, QRect(41, 51, 480, 258));
                                   }),
                   s);
}

void tst_WindowRoads::openMySpaceTopic(WindowSession &s, QPoint card)
{
    s.markRequests();
    s.click(kMySpaceButton.center());
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/styleZorv/getUserFolderStyleZorvs")), s);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("myspace"), QStringLiteral("我的空间 with its topics"),
                                   [](const QImage &i) {
                                       return titleBarShown(i) && hasPicture(i, QRect(34, 161, 200, 60));
                                   }),
                   s);
    s.markRequests();
    s.click(card);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/waterfall/listByTheme")), s);
    // The room, not 我的空间 under it: its head's green "上传" in place, so the push has ended.
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("room"), QStringLiteral("the topic room's tiles"),
                                   [](const QImage &i) {
                                       return titleBarShown(i) && shareNear(i, kRoomUpload, kDialogGreen, 30) > 0.6 &&
                                              hasPicture(i, QRect(20, 90, 980, 600));
                                   }),
                   s);
}

void tst_WindowRoads::showList(WindowSession &s)
{
    s.markRequests();
    s.click(kListMode);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/getUserFileList")), s);
    // The switch marks 列表 and the list's first items are drawn.
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("list"), QStringLiteral("the room's list"),
                                    [](const QImage &i) {
                                        return shareNear(i, QRect(905, 716, 60, 8), kDialogGreen, 30) > 0.9 &&
                                               hasPicture(i, QRect(30, 100, 200, 130));
                                    }),
                   s);
}

void tst_WindowRoads::openListedFolder(WindowSession &s, QPoint item)
{
    s.markRequests();
    s.click(item);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/getUserFileList")), s);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("folder"), QStringLiteral("the folder's list"),
                                   [](const QImage &i) { return hasPicture(i, QRect(60, 105, 150, 100)); }),
                   s);
}

void tst_WindowRoads::openListedTopic(WindowSession &s, QPoint card, QPoint folder)
{
    startRoad(s, RoadStart::SignedIn);
    if (QTest::currentTestFailed())
        return;
    openMySpaceTopic(s, card);
    if (QTest::currentTestFailed())
        return;
    showList(s);
    if (QTest::currentTestFailed() || folder.x() < 0)
        return;
    openListedFolder(s, folder);
}

void tst_WindowRoads::openFilePage(WindowSession &s, QPoint tile, const QString &step, bool guide)
{
    s.markRequests();
    s.click(tile);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/fileContent/getFile")), s);
    if (guide) {
        VERIFY_SESSION(s.waitForSettled(step + QStringLiteral("-guide"), QStringLiteral("the file page's first-use guide"),
                                       [](const QImage &i) { return brightness(i, kInfoPanel) < 150; }),
                       s);
        s.shot(step + QStringLiteral("-guide"));
        s.click(kGuideTap);
    }
    VERIFY_SESSION(s.waitForSettled(step, QStringLiteral("the file page"),
                                   [](const QImage &i) {
                                       return titleBarShown(i) && brightness(i, kInfoPanel) > 220 &&
                                              shareNear(i, kInfoPanelEdge, qRgb(255, 255, 255), 4) > 0.98;
                                   }),
                   s);
}

void tst_WindowRoads::fullScreenAndBack(WindowSession &s, QPoint tap, const QString &step, bool pageReachesBottom,
                                        const QRect &guideOverPage)
{
    const QImage page = s.grab();
    s.click(tap);
    // The title bar's blue gives way to the black toolbar.
    VERIFY_SESSION(s.waitForPixels(step + QStringLiteral("-full"), QStringLiteral("the viewer in full screen"),
                                   [](const QImage &i) { return brightness(i, kNavHead) < 40; }),
                   s);
    // Drawn whole: the title's row is at rest once two pictures agree.
    QImage full;
    VERIFY_SESSION(s.waitForPixels(step + QStringLiteral("-full"), QStringLiteral("the full-screen toolbar's title"),
                                   [&](const QImage &i) {
                                       const bool same = !full.isNull() && shareChanged(full, i, kToolbar, 8) == 0;
                                       full = i;
                                       return same && inkRows(i, kToolbarTitle, qRgb(0, 0, 0)).first >= 0;
                                   }),
                   s);
    full = s.shot(step + QStringLiteral("-full"));
    QVERIFY2(stripOnly(full), "something of the full-screen view is drawn in the strip region");
    // The toolbar (0, 0, 1024, 40) below the strip: its bottom edge at window row 59, its title and
    // its "返回" inside it, neither cut at the strip.
    const QList<int> edges = linesNear(full, QRect(0, kStrip, 1024, 48), qRgb(60, 60, 60), 20);
    QVERIFY2(hasRowNear(edges, kToolbar.bottom()),
             qPrintable(QStringLiteral("the toolbar's bottom edge is at window rows %1, not %2")
                            .arg(rowsText(edges))
                            .arg(kToolbar.bottom())));
    const auto title = inkRows(full, kToolbarTitle, qRgb(0, 0, 0));
    QVERIFY2(title.first > kStrip + 1 && title.second < kToolbarTitle.bottom() && title.second - title.first >= 8,
             qPrintable(QStringLiteral("the title's rows %1-%2 are not whole inside the toolbar %3")
                            .arg(title.first)
                            .arg(title.second)
                            .arg(describe(kToolbar))));
    const auto backItem = inkRows(full, kToolbarBack, qRgb(0, 0, 0), 24);
    QVERIFY2(backItem.first > kStrip + 1 && backItem.second < kToolbarBack.bottom(),
             qPrintable(QStringLiteral("\"返回\" lies at rows %1-%2, not whole inside the toolbar %3")
                            .arg(backItem.first)
                            .arg(backItem.second)
                            .arg(describe(kToolbar))));
    if (pageReachesBottom) {
        // The page fills the area down to the window's bottom: no black band there.
        QVERIFY2(brightness(full, QRect(0, 748, 1024, 20)) > 200, "a black band lies along the window's bottom");
    }
    if (!guideOverPage.isNull()) {
        QVERIFY2(brightness(full, guideOverPage) < 45, "the first full screen shows no guide over the page");
        s.click(QPoint(512, 700));
        // The guide fades out, holding the touches meanwhile: "返回" comes once it has gone.
        VERIFY_SESSION(s.waitForSettled(step + QStringLiteral("-guide-gone"), QStringLiteral("the page without the guide"),
                                        [&](const QImage &i) { return brightness(i, guideOverPage) > 60; }),
                       s);
    }
    back(s, step, page);
}

void tst_WindowRoads::openLecture(WindowSession &s)
{
    openFilePage(s, listItem(2, 0), QStringLiteral("document"), false); // 讲义.pdf
    if (QTest::currentTestFailed())
        return;
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/conversion/page")), s);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("document"), QStringLiteral("the converted page"),
                                    [](const QImage &i) {
                                        return inkRows(i, kViewer.adjusted(100, 20, -100, -20), qRgb(255, 255, 255)).first >= 0;
                                    }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("document"))));
}

void tst_WindowRoads::back(WindowSession &s, const QString &step, const QImage &page)
{
    s.click(kToolbarBackPoint);
    QImage rest;
    VERIFY_SESSION(s.waitForSettled(step + QStringLiteral("-back"), QStringLiteral("the file page after full screen"),
                                    [&](const QImage &i) {
                                        if (!titleBarShown(i) || brightness(i, kInfoPanel) <= 220)
                                            return false;
                                        rest = i;
                                        return true;
                                    }),
                   s);
    QVERIFY(stripOnly(s.shot(step + QStringLiteral("-back"))));
    // At rest, the viewer is back in its place, showing what it showed before.
    const double changed = shareChanged(page, rest, kViewer);
    QVERIFY2(changed < 0.02, qPrintable(QStringLiteral("%1 of the viewer differs from before full screen").arg(changed)));
}

void tst_WindowRoads::signIn()
{
    WindowSession s(QStringLiteral("signin"));
    VERIFY_SESSION(s.start(), s);
    signIn(s, true);
    if (QTest::currentTestFailed())
        return;
    const QImage start = s.shot(QStringLiteral("start"));
    QVERIFY(stripOnly(start));
    // The start page's buttons are there, not covered: light faces with their dark titles.
    for (const QRect &button : {kMySpaceButton, kMySpaceButton.translated(380, 0)}) {
        QVERIFY2(brightness(start, button) > 200, qPrintable(describe(button)));
        QVERIFY2(inkRows(start, button.adjusted(10, 10, -10, -10), start.pixel(button.x() + 8, button.y() + 8)).first >= 0,
                 qPrintable(describe(button)));
    }
}

void tst_WindowRoads::channel()
{
    WindowSession s(QStringLiteral("channel"));
    startRoad(s, RoadStart::SignedIn);
    if (QTest::currentTestFailed())
        return;

    // The wall opens the channel of followed updates, first under its guide.
    s.markRequests();
    s.click(kWall);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("feed-guide"), QStringLiteral("the channel under its guide"),
                                   [](const QImage &i) {
                                       // The guide's white panel over the dimmed channel.
                                       return brightness(i, QRect(330, 242, 360, 8)) > 235 && brightness(i, QRect(40, 700, 200, 20)) < 130;
                                   }),
                   s);
    s.shot(QStringLiteral("feed-guide"));
    s.click(512, 700);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("feed"), QStringLiteral("the channel's tiles"),
                                   [](const QImage &i) {
                                       // Laid out at random: somewhere pictures, the page bar's band clear.
                                       return titleBarShown(i) && brightness(i, QRect(100, 722, 300, 16)) > 200 &&
                                              hasPicture(i, QRect(20, 100, 980, 590));
                                   }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("feed"))));

    // A tile opens its file page (a picture of another user): clicked on its picture, wherever the
    // page's layout has put it.
    const QPoint tile = pointOnPicture(s.grab(), QRect(20, 100, 980, 590));
    QVERIFY(!tile.isNull());
    openFilePage(s, tile, QStringLiteral("page"), true);
    if (QTest::currentTestFailed())
        return;
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("page"), QStringLiteral("the tile's picture"),
                                   [](const QImage &i) { return hasPicture(i, kViewer.adjusted(20, 20, -20, -20)); }),
                   s);
    const QImage page = s.shot(QStringLiteral("page"));
    QVERIFY(stripOnly(page));

    // Saved into one's own space: 转存, the destination 私人文档, 选择, 转存.
    const QRect saveHead(700, 166, 300, 36);
    const QRect popover(700, 160, 310, 540);
    const QRgb popoverHead = qRgb(85, 94, 106);
    const QRect saveButton(960, 174, 40, 20);
    const QRgb activeBlue = qRgb(47, 111, 208);
    s.click(903, 126);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("save"), QStringLiteral("the save popover"),
                                    [&](const QImage &i) {
                                        return shareChanged(page, i, saveHead) > 0.5 && shareNear(i, saveHead, popoverHead, 40) > 0.5;
                                    }),
                   s);
    s.shot(QStringLiteral("save"));
    s.markRequests();
    s.click(852, 282);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/folder/getUserFolderList")), s);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("save-folders"), QStringLiteral("the destination topics"),
                                   [](const QImage &i) { return shareNear(i, QRect(708, 220, 30, 24), kDialogGreen, 30) > 0.3; }),
                   s);
    s.shot(QStringLiteral("save-folders"));
    s.markRequests();
    s.click(800, 288);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/getUserFileList")), s);
    s.click(980, 184);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("save-chosen"), QStringLiteral("the save popover with its destination"),
                                   [&](const QImage &i) {
                                       return shareNear(i, saveHead, popoverHead, 40) > 0.5 &&
                                              shareNear(i, saveButton, activeBlue, 30) > 0.5;
                                   }),
                   s);
    s.shot(QStringLiteral("save-chosen"));
    s.markRequests();
    s.click(980, 184);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/save")), s);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("saved"), QStringLiteral("the file page after the save"),
                                    [&](const QImage &i) { return shareChanged(page, i, popover) < 0.05; }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("saved"))));
}

void tst_WindowRoads::picture()
{
    WindowSession s(QStringLiteral("picture"));
    openListedTopic(s, kTravelCard);
    if (QTest::currentTestFailed())
        return;
    // 古镇.jpg, the list's third item.
    openFilePage(s, listItem(2, 0), QStringLiteral("page"), false);
    if (QTest::currentTestFailed())
        return;
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("page"), QStringLiteral("the picture"),
                                   [](const QImage &i) { return hasPicture(i, kViewer.adjusted(20, 40, -20, -20)); }),
                   s);
    const QImage page = s.shot(QStringLiteral("page"));
    QVERIFY(stripOnly(page));
    // Tab finds nothing on the page that takes keys: no focus frame on the "iPad客户端" link.
    const QRect source(150, 395, 130, 25);
    s.key(QStringLiteral("Tab"));
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("page-tab"), QStringLiteral("the page after Tab"),
                                    [&](const QImage &i) { return shareChanged(page, i, source) < 0.01; }),
                   s);
    s.shot(QStringLiteral("page-tab"));
    // The ••• popover: Escape closes it.
    const QRect beside(750, 160, 265, 45);
    s.click(959, 126);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("more"), QStringLiteral("the ••• popover"),
                                    [&](const QImage &i) { return shareChanged(page, i, beside) > 0.3; }),
                   s);
    s.shot(QStringLiteral("more"));
    s.key(QStringLiteral("Escape"));
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("more-escaped"), QStringLiteral("the page after Escape"),
                                    [&](const QImage &i) { return shareChanged(page, i, beside) < 0.02; }),
                   s);
    fullScreenAndBack(s, kViewer.center(), QStringLiteral("picture"), false);
}

void tst_WindowRoads::documents()
{
    WindowSession s(QStringLiteral("documents"));
    openListedTopic(s, kNotesCard);
    if (QTest::currentTestFailed())
        return;
    const QImage room = s.grab();

    // 第一章.txt, the list's first item: its text, then full screen.
    openFilePage(s, listItem(0, 0), QStringLiteral("text"), false);
    if (QTest::currentTestFailed())
        return;
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("text"), QStringLiteral("the text"),
                                   [](const QImage &i) { return inkRows(i, kViewer.adjusted(40, 20, -40, 0), qRgb(255, 255, 255)).first >= 0; }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("text"))));
    fullScreenAndBack(s, kViewer.center(), QStringLiteral("text"), false);
    if (QTest::currentTestFailed())
        return;

    // 讲义.pdf, the third: its converted pages, then full screen.
    s.click(kBack);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("notes"), QStringLiteral("the room again"),
                                   [&](const QImage &i) { return shareChanged(room, i, QRect(20, 100, 320, 240)) < 0.05; }),
                   s);
    openLecture(s);
    if (QTest::currentTestFailed())
        return;
    fullScreenAndBack(s, kViewer.center(), QStringLiteral("document"), false, QRect(360, 302, 300, 22));
}

void tst_WindowRoads::video()
{
    WindowSession s(QStringLiteral("video"));
    openListedTopic(s, kTravelCard, listItem(1, 0)); // 视频
    if (QTest::currentTestFailed())
        return;
    const QImage folder = s.grab();

    // 浪花.mp4: the thumbnail under the play button, before playing.
    openFilePage(s, listItem(1, 0), QStringLiteral("ready"), false);
    if (QTest::currentTestFailed())
        return;
    const QRect left(kPlayer.left() + 20, kPlayButton.top(), kPlayButton.left() - kPlayer.left() - 40, kPlayButton.height());
    const QRect right(kPlayButton.right() + 20, kPlayButton.top(), kPlayer.right() - kPlayButton.right() - 40,
                      kPlayButton.height());
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("ready"), QStringLiteral("the thumbnail beside the play button"),
                                   [&](const QImage &i) { return hasPicture(i, left) && hasPicture(i, right); }),
                   s);
    const QImage ready = s.shot(QStringLiteral("ready"));
    QVERIFY(stripOnly(ready));
    // The play button's pixels are the button's, not the picture's: its white arrow on a dark face.
    const QRect arrow(kPlayButton.center().x() - 15, kPlayButton.center().y() - 20, 30, 40);
    QVERIFY2(shareNear(ready, arrow, qRgb(255, 255, 255), 40) > 0.2, "no play arrow on the thumbnail");
    QVERIFY2(shareNear(ready, left, qRgb(255, 255, 255), 40) < 0.01, "the thumbnail is white beside the button");
    const QRect face(kPlayButton.center().x() - 48, kPlayButton.center().y() - 10, 24, 20); // left of the arrow
    QVERIFY2(brightness(ready, face) < 100, "no dark face round the play arrow");
    // Nothing plays yet: the player's bar shows none of its buttons on the black beside the poster.
    QVERIFY2(shareNear(ready, kBarPlay, qRgb(255, 255, 255), 60) < 0.01, "a bar button left of the poster before playing");
    QVERIFY2(shareNear(ready, kBarFullScreen, qRgb(255, 255, 255), 60) < 0.01,
             "a bar button right of the poster before playing");

    // The button plays: the stream's address is asked for, and while the service holds it up the page's
    // spinner turns at the player's centre on its black, not at the window's.
    s.markRequests();
    s.holdService(true);
    s.click(kPlayPoint);
    const QRect atPlayer(kPlayer.center().x() - 11, kPlayer.center().y() - 10, 24, 24);
    const QRect atWindow(512 - 12, 394 - 12, 24, 24);
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("asking"), QStringLiteral("the spinner at the player's centre"),
                                   [&](const QImage &i) {
                                       return shareNear(i, arrow, qRgb(255, 255, 255), 40) < 0.05
                                           && shareNear(i, atPlayer, qRgb(0, 0, 0), 30) < 0.9
                                           && shareNear(i, atWindow, qRgb(0, 0, 0), 30) > 0.99;
                                   }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("asking"))));
    s.holdService(false);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/media/stream/")), s);
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("playing"), QStringLiteral("the play button gone"),
                                   [&](const QImage &i) { return shareNear(i, arrow, qRgb(255, 255, 255), 40) < 0.05; }),
                   s);
    // Playing: the stream's picture where the button was, the loading bar gone (it goes before the
    // first picture is drawn).
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("playing"), QStringLiteral("the stream's picture"),
                                   [&](const QImage &i) { return hasPicture(i, left) && hasPicture(i, arrow); }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("playing"))));

    // The bar once it can act; its last button lays the picture over the screen with the bar along
    // its bottom edge: ▶ or pause at its left, the way back at its right.
    const auto barButton = [](const QImage &i, const QRect &r) { return shareNear(i, r, qRgb(255, 255, 255), 60) > 0.05; };
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("bar"), QStringLiteral("the player's bar"),
                                   [&](const QImage &i) { return barButton(i, kBarPlay) && barButton(i, kBarFullScreen); }),
                   s);
    s.click(kBarFullScreen.center());
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("fullscreen"), QStringLiteral("the video in full screen with its bar"),
                                    [&](const QImage &i) {
                                        return !titleBarShown(i) && barButton(i, kFullBarPlay) && barButton(i, kFullBarBack)
                                            && hasPicture(i, QRect(100, 100, 824, 500));
                                    }),
                   s);
    const QImage full = s.shot(QStringLiteral("fullscreen"));
    QVERIFY(stripOnly(full));
    // A drag across the picture leaves it full screen.
    s.drag(QPoint(200, 300), QPoint(700, 300), 10, 30);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("fullscreen-dragged"), QStringLiteral("the video still full screen"),
                                    [&](const QImage &i) { return !titleBarShown(i) && barButton(i, kFullBarBack); },
                                    kNavHead),
                   s);
    QVERIFY2(!titleBarShown(s.shot(QStringLiteral("fullscreen-dragged"))), "a drag on the picture left full screen");
    s.click(kFullBarBack.center());
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("after-fullscreen"), QStringLiteral("the file page with the bar again"),
                                    [&](const QImage &i) { return titleBarShown(i) && barButton(i, kBarFullScreen); }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("after-fullscreen"))));

    // 潮汐.mp4, not transcoded: the other-file view with its cache button, not covered.
    s.click(kBack);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("videos"), QStringLiteral("the folder again"),
                                   [&](const QImage &i) { return shareChanged(folder, i, QRect(20, 90, 980, 200)) < 0.05; }),
                   s);
    openFilePage(s, listItem(3, 0), QStringLiteral("fallback"), false);
    if (QTest::currentTestFailed())
        return;
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("fallback"), QStringLiteral("the thumbnail"),
                                   [&](const QImage &i) { return hasPicture(i, left) && hasPicture(i, right); }),
                   s);
    s.click(kPlayPoint);
    const QRect cacheButton(kPlayer.center().x() - 50, kPlayer.top() + 250 + 8, 100, 33);
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("fallback"), QStringLiteral("the other-file view"),
                                   [&](const QImage &i) { return shareNear(i, kPlayer, kOtherFileGrey, 6) > 0.5; }),
                   s);
    const QImage fallback = s.shot(QStringLiteral("fallback"));
    QVERIFY(stripOnly(fallback));
    // "缓存到本地": a button's face, neither the view's grey nor a black cover.
    QVERIFY2(shareNear(fallback, cacheButton, kOtherFileGrey, 6) < 0.5 && brightness(fallback, cacheButton) > 60,
             qPrintable(QStringLiteral("no cache button at %1").arg(describe(cacheButton))));

    // 断流.mp4, a stream no player reads: the error panel, not covered.
    s.click(kBack);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("videos"), QStringLiteral("the folder again"),
                                    [&](const QImage &i) { return shareChanged(folder, i, QRect(20, 90, 980, 200)) < 0.05; }),
                   s);
    openFilePage(s, listItem(0, 0), QStringLiteral("failed"), false);
    if (QTest::currentTestFailed())
        return;
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("failed"), QStringLiteral("the thumbnail"),
                                    [&](const QImage &i) { return hasPicture(i, left) && hasPicture(i, right); }),
                   s);
    s.markRequests();
    s.click(kPlayPoint);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/media/stream/")), s);
    // The panel centred on the player's view, 50 points down: the replay button's ring below the text.
    const QRect replay(kPlayer.center().x() - 50, kPlayer.center().y() + 40, 100, 100);
    const QRect message(kPlayer.center().x() - 78, kPlayer.center().y() + 8, 156, 22);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("failed"), QStringLiteral("the error panel's replay button"),
                                    [&](const QImage &i) { return shareNear(i, replay, qRgb(216, 216, 216), 24) > 0.08; }),
                   s);
    const QImage failed = s.shot(QStringLiteral("failed"));
    QVERIFY(stripOnly(failed));
    QVERIFY2(shareNear(failed, message, qRgb(255, 255, 255), 40) > 0.05,
             qPrintable(QStringLiteral("no \"播放失败，请重试。\" at %1").arg(describe(message))));
}

// The message centre's first page held up past the request's time: the toast, then the notice stays
// on the page with the row that asks again; asked again with the service back, the list answers.
void tst_WindowRoads::messagesFailThenAgain()
{
    WindowSession s(QStringLiteral("messages"));
    // A quarter of the time: the page runs out of time in 9 s instead of 36.
    startRoad(s, RoadStart::SignedIn, {.timeScale = 0.25});
    if (QTest::currentTestFailed())
        return;
    s.holdService(true);
    s.click(kMessageButton);
    const QRect bubbleText(330, 226, 360, 30);
    // The row's button: its top and bottom edges, grey-blue across it.
    const auto rowShown = [](const QImage &i) {
        return linesNear(i, QRect(kMessageMoreRow.x() + 100, kMessageMoreRow.y() - 6, 200, kMessageMoreRow.height() + 12),
                         qRgb(0xc9, 0xd1, 0xdc), 24)
                   .size()
            >= 2;
    };
    const auto noticeShown = [&](const QImage &i) {
        return titleBarShown(i) && shareNear(i, kMessageNotice, qRgb(255, 255, 255), 8) > 0.6
            && inkRows(i, bubbleText, qRgb(255, 255, 255)).first >= 0 && rowShown(i);
    };
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("failed"), QStringLiteral("the failure notice and the row to ask again"),
                                    noticeShown),
                   s);
    const QImage failed = s.shot(QStringLiteral("failed"));
    QVERIFY(stripOnly(failed));
    // "查看更多消息": the row's text, dark on the button, above the notice.
    QVERIFY2(shareNear(failed, kMessageMoreRow.adjusted(150, 10, -150, -10), qRgb(0x55, 0x55, 0x55), 60) > 0.03,
             qPrintable(QStringLiteral("no text on the row at %1").arg(describe(kMessageMoreRow))));

    // The toast goes; the notice and the row stay.
    const QRect toast(440, 355, 144, 56);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("failed-later"), QStringLiteral("the notice without the toast"),
                                    [&](const QImage &i) { return brightness(i, toast) > 200 && noticeShown(i); }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("failed-later"))));

    s.holdService(false);
    s.markRequests();
    s.click(kMessageMoreRow.center());
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/message/getList")), s);
    // The list's answer in the notice's place, and no row to ask again.
    VERIFY_SESSION(s.waitForQuiet(QStringLiteral("again"), QStringLiteral("the list's answer"),
                                  [&](const QImage &i) {
                                      return shareChanged(failed, i, bubbleText) > 0.02 && !rowShown(i);
                                  }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("again"))));
}

void tst_WindowRoads::audio()
{
    WindowSession s(QStringLiteral("audio"));
    openListedTopic(s, kTravelCard, listItem(1, 0)); // 视频
    if (QTest::currentTestFailed())
        return;
    // 海浪声.wav: the record and the control bar.
    openFilePage(s, listItem(2, 0), QStringLiteral("ready"), false);
    if (QTest::currentTestFailed())
        return;
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("ready"), QStringLiteral("the audio player"),
                                   [](const QImage &i) {
                                       return brightness(i, kAudioBar) < 80 && shareNear(i, kAudioPlayButton, qRgb(255, 255, 255), 60) > 0.05;
                                   }),
                   s);
    const QImage ready = s.shot(QStringLiteral("ready"));
    QVERIFY(stripOnly(ready));
    QVERIFY2(inkRows(ready, kAudioTotal, ready.pixel(kAudioTotal.topLeft() - QPoint(4, 0))).first >= 0, "no total time");

    s.markRequests();
    s.click(kAudioPlay);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/getAudioDetail")), s);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/media/stream/")), s);
    // Playing: the button shows pause and the total time reads the clip's length.
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("playing"), QStringLiteral("the player playing"),
                                   [&](const QImage &i) {
                                       return shareChanged(ready, i, kAudioPlayButton) > 0.05 && shareChanged(ready, i, kAudioTotal) > 0.02;
                                   }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("playing"))));
}

namespace {
// From the start page: 上传, then 系统相册: the upload popover's destination topics, as shot.
QImage openUploadDestinations(WindowSession &s)
{
    const QRect menuEntry(725, 495, 90, 25); // "系统相册", in the list left of the button
    s.click(kUploadButton);
    VERIFY_SESSION_OR(s.waitForSettled(QStringLiteral("menu"), QStringLiteral("the upload menu"),
                                       [&](const QImage &i) { return inkRows(i, menuEntry, qRgb(251, 252, 254)).first >= 0; }),
                      s, {});
    s.shot(QStringLiteral("menu"));
    s.markRequests();
    s.click(menuEntry.center());
    VERIFY_SESSION_OR(s.waitForSettled(QStringLiteral("destination"), QStringLiteral("the destination topics"),
                                       [](const QImage &i) { return shareNear(i, QRect(596, 128, 30, 24), kDialogGreen, 30) > 0.3; }),
                      s, {});
    return s.shot(QStringLiteral("destination"));
}

// The dialog of the destination popover's footer (新建主题 on the topic list, 新建目录 in a topic),
// its backdrop dimming the start page beside the popover; as shot.
QImage openFooterDialog(WindowSession &s, const QString &what)
{
    s.click(740, 734);
    VERIFY_SESSION_OR(s.waitForSettled(QStringLiteral("dialog"), what,
                                       [&](const QImage &i) { return brightness(i, QRect(20, 620, 150, 90)) < 120; }),
                      s, {});
    return s.shot(QStringLiteral("dialog"));
}
} // namespace

void tst_WindowRoads::upload()
{
    WindowSession s(QStringLiteral("upload"));
    startRoad(s, RoadStart::SignedIn, {.uploadHost = true});
    if (QTest::currentTestFailed())
        return;
    // Two pictures in the photo library.
    for (const auto &[name, colour] : {std::pair{"晚霞.jpg", Qt::darkMagenta}, std::pair{"森林.png", Qt::darkGreen}}) {
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(colour);
        QPainter(&photo).fillRect(100, 100, 200, 150, Qt::yellow);
        QVERIFY(photo.save(s.photosFolder() + QLatin1Char('/') + QString::fromUtf8(name)));
    }

    // Upload → 系统相册 → destination 私人文档, 选择 → a photo → 上传.
    const QImage destination = openUploadDestinations(s);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(stripOnly(destination));
    s.markRequests();
    s.click(700, 195);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/getUserFileList")), s);
    s.click(868, 91);
    const QRect firstPhoto(583, 115, 76, 76);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("photos"), QStringLiteral("the photo library"),
                                   [&](const QImage &i) { return brightness(i, firstPhoto) < 200; }),
                   s);
    const QImage photos = s.shot(QStringLiteral("photos"));
    QVERIFY(stripOnly(photos));
    s.click(firstPhoto.center());
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("chosen"), QStringLiteral("the chosen photo's mark"),
                                   [&](const QImage &i) { return shareChanged(photos, i, firstPhoto) > 0.05; }),
                   s);
    s.shot(QStringLiteral("chosen"));
    s.markRequests();
    s.click(868, 91);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/addFile")), s);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/query")), s);
    // "上传任务已完成": the hint at the centre once the service has the body.
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("done"), QStringLiteral("the upload's end hint"),
                                   [](const QImage &i) {
                                       // A dark box with white text, whatever picture of the wall lies behind.
                                       const QRect hint(440, 370, 140, 30);
                                       return shareNear(i, hint, qRgb(0, 0, 0), 80) > 0.6 &&
                                              shareNear(i, hint, qRgb(255, 255, 255), 60) > 0.02;
                                   }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("done"))));
}

namespace {
// The paged view of a home channel, and its page bar: the label "n/N" left of the dots, the dot of
// the page on show marked.
const QRect kChannelPages(20, 100, 980, 590);
const QRect kChannelBar(380, 724, 264, 24);
constexpr QPoint kChannelRefresh{55, 728};

// The channel's page bar shows its first page: the blue dot comes first among the dots. The bar holds
// "n/N" and then one dot a page at one pitch, and the number of pages changes with the layout, so the
// dots are found as columns of ink: the run left of the blue one is a dot only when it has the blue
// dot's width and lies one pitch before it.
bool barOnFirstPage(const QImage &image)
{
    const QRgb background = image.pixel(kChannelBar.topLeft() + QPoint(2, 2));
    struct Run { int start, end; bool blue; };
    QList<Run> runs;
    for (int x = kChannelBar.left(); x <= kChannelBar.right(); ++x) {
        bool ink = false, blue = false;
        for (int y = kChannelBar.top(); y <= kChannelBar.bottom(); ++y) {
            const QRgb c = image.pixel(x, y);
            ink = ink || !near(c, background, 30);
            blue = blue || (qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 30);
        }
        if (!ink)
            continue;
        if (!runs.isEmpty() && x - runs.last().end <= 2) {
            runs.last().end = x;
            runs.last().blue = runs.last().blue || blue;
        } else {
            runs.append({x, x, blue});
        }
    }
    const auto active = std::find_if(runs.cbegin(), runs.cend(), [](const Run &r) { return r.blue; });
    if (active == runs.cbegin() || active == runs.cend() || active + 1 == runs.cend())
        return false;
    const Run &dot = *active;
    const Run &before = *(active - 1);
    const int pitch = (active + 1)->start - dot.start;
    const bool beforeIsDot = std::abs((before.end - before.start) - (dot.end - dot.start)) <= 1 &&
                             std::abs(dot.start - before.start - pitch) <= 1;
    return !beforeIsDot;
}
// The file page: its like button and its page pill over the viewer.
constexpr QPoint kLikeButton{846, 127};
const QRect kPagePill(312, 108, 67, 27);

// The start page's wall opens 我关注的更新, first under its guide, which a tap takes away.
// From the start page, the channel of followed updates under its first-use guide.
void openFeedGuide(WindowSession &s)
{
    s.markRequests();
    s.click(kWall);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/waterfall/newsFeed")), s);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("feed-guide"), QStringLiteral("the channel under its guide"),
                                    [](const QImage &i) { return brightness(i, QRect(40, 700, 200, 20)) < 130; }),
                   s);
}

void openFeed(WindowSession &s)
{
    openFeedGuide(s);
    if (QTest::currentTestFailed())
        return;
    s.click(512, 700);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("feed"), QStringLiteral("the channel's tiles"),
                                    [](const QImage &i) {
                                        return titleBarShown(i) && brightness(i, QRect(100, 722, 300, 16)) > 200 &&
                                               hasPicture(i, kChannelPages);
                                    }),
                   s);
}

// An entry of the channel's title menu, at `entryY`: the menu opened from the title, then the entry
// chosen, with the requests marked from the choice on.
void chooseFromTitleMenu(WindowSession &s, int entryY)
{
    const QImage before = s.grab();
    const QRect menuArea(380, 90, 264, 190);
    s.click(512, 45);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("menu"), QStringLiteral("the title's menu"),
                                    [&](const QImage &i) { return shareChanged(before, i, menuArea) > 0.3; }),
                   s);
    s.shot(QStringLiteral("menu"));
    s.markRequests();
    s.click(512, entryY);
}

bool isPicture(const QString &name)
{
    static const QStringList kinds{".jpg", ".jpeg", ".png", ".gif", ".bmp"};
    for (const QString &k : kinds)
        if (name.endsWith(k, Qt::CaseInsensitive))
            return true;
    return false;
}

// A picture of a public topic of the sample data, as the service lists it: in its folder's order.
struct ListedPicture {
    QString owner;
    QString folder;
    QString name;
    QString node;
    bool firstOfFolder = false;
};

// The pictures of the sample data's public topics (and of their folders), read from the service.
QList<ListedPicture> publicPictures(WindowSession &s)
{
    QFile fixture(qEnvironmentVariable("ZORV_SOURCE_DIR") + QStringLiteral("/service/fixtures/model.json"));
    if (!fixture.open(QIODevice::ReadOnly))
        return {};
    QStringList folders; // "owner:/path/"
    for (const QJsonValue &t : QJsonDocument::fromJson(fixture.readAll())["topics"].toArray())
        if (t["status"].toInt() == 1)
            folders << t["owner"].toString() + QStringLiteral(":/") + t["name"].toString() + QLatin1Char('/');
    QList<ListedPicture> out;
    for (qsizetype f = 0; f < folders.size(); ++f) {
        const QString owner = folders[f].section(u':', 0, 0);
        const QString path = folders[f].section(u':', 1);
        const QByteArray body = s.askService(QStringLiteral("/file/getUserFileList?onlyjson=1&userId=%1&path=%2")
                                                 .arg(owner, QString::fromLatin1(QUrl::toPercentEncoding(path))));
        bool first = true;
        for (const QJsonValue &n : QJsonDocument::fromJson(body)["data"]["nodes"].toArray()) {
            const QString name = n["name"].toString();
            if (n["type"].toInt() == 2)
                folders << owner + QLatin1Char(':') + path + name + QLatin1Char('/');
            else if (isPicture(name)) {
                out.append({owner, path, name, n["nodeId"].toString(), first});
                first = false;
            }
        }
    }
    return out;
}

// Each picture's like count at the service, by node.
QHash<QString, int> likeCounts(WindowSession &s, const QList<ListedPicture> &pictures)
{
    QHash<QString, int> out;
    for (const ListedPicture &p : pictures) {
        const QByteArray body = s.askService(
            QStringLiteral("/aboutFile/getCount?onlyjson=1&node=%1:%2").arg(p.owner, p.node));
        out.insert(p.node, QJsonDocument::fromJson(body)["data"]["likeCount"].toInt(-1));
    }
    return out;
}
}

void tst_WindowRoads::startRoad(WindowSession &s, RoadStart at, const WindowSession::Options &options)
{
    VERIFY_SESSION(s.start(options), s);
    signIn(s, false);
    if (QTest::currentTestFailed() || at == RoadStart::SignedIn)
        return;
    openFeed(s);
}

// Flicks in a burst on a file page's picture, each one while the last one still settles, into the
// folder's first picture: the page rests there with the picture drawn and its page pill changed,
// and the like goes to that picture at the service.
void tst_WindowRoads::pictureBurst()
{
    WindowSession s(QStringLiteral("burst"));
    startRoad(s, RoadStart::Feed);
    if (QTest::currentTestFailed())
        return;
    const QList<ListedPicture> pictures = publicPictures(s);
    QVERIFY2(pictures.size() > 10, "the service lists no pictures");
    const QHash<QString, int> before = likeCounts(s, pictures);

    // A tile of another user's picture opens its file page.
    const QPoint tile = pointOnPicture(s.grab(), kChannelPages);
    QVERIFY(!tile.isNull());
    openFilePage(s, tile, QStringLiteral("page"), true);
    if (QTest::currentTestFailed())
        return;
    const auto pictureShown = [](const QImage &i) { return hasPicture(i, kViewer.adjusted(20, 40, -20, -20)); };
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("page"), QStringLiteral("the picture"), pictureShown), s);
    const QImage opened = s.shot(QStringLiteral("page"));
    // On to the next picture at leisure, so that the burst has a page to go back at least (the last
    // picture of its folder stays).
    s.drag(QPoint(800, 400), QPoint(400, 400), 8, 30, 200);
    const bool moved = QTest::qWaitFor([&] { return shareChanged(opened, s.grab(), kViewer) > 0.3; }, 10000);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("next"), QStringLiteral("the picture after a drag"), pictureShown,
                                    kViewer),
                   s);
    const QImage next = s.shot(QStringLiteral("next"));

    // The burst: fifty flicks to the right, more than the largest folder has pictures, no pause.
    for (int i = 0; i < 50; ++i)
        s.drag(QPoint(400, 400), QPoint(800, 400), 4, 0);
    // At rest on the first picture, drawn, not an empty page; the strip at rest under it.
    const QRect viewerAndStrip(321, 108, 655, 625);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("burst"), QStringLiteral("the first picture after the burst"),
                                    [&](const QImage &i) { return pictureShown(i) && shareChanged(next, i, kViewer) > 0.3; },
                                    viewerAndStrip),
                   s);
    const QImage first = s.shot(QStringLiteral("burst"));
    QVERIFY(stripOnly(first));
    QVERIFY2(shareChanged(next, first, kPagePill) > 0.005, "the page pill still names the picture before the burst");

    // The like names the picture on show: the service counts it for the folder's first picture.
    s.markRequests();
    s.click(kLikeButton);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/visit/addLike")), s);
    // Shot once the like's toast has faded in (or gone), not half seen.
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("liked"), QStringLiteral("the page after the like"),
                                    [](const QImage &) { return true; }, kViewer),
                   s);
    s.shot(QStringLiteral("liked"));
    const QHash<QString, int> after = likeCounts(s, pictures);
    QStringList liked;
    const ListedPicture *likedPicture = nullptr;
    for (const ListedPicture &p : pictures) {
        if (after.value(p.node) == before.value(p.node))
            continue;
        liked << QStringLiteral("%1%2 (%3 -> %4)").arg(p.folder, p.name).arg(before.value(p.node)).arg(after.value(p.node));
        likedPicture = &p;
    }
    QVERIFY2(liked.size() == 1, qPrintable(QStringLiteral("liked: ") + liked.join(QStringLiteral(", "))));
    QVERIFY2(likedPicture->firstOfFolder,
             qPrintable(QStringLiteral("liked %1, not its folder's first picture (the drag before the burst %2)")
                            .arg(liked.first(), moved ? QStringLiteral("moved on") : QStringLiteral("stayed"))));
    QCOMPARE(after.value(likedPicture->node), before.value(likedPicture->node) + 1);

    // The like's toast gone: none of its dark ground left at the centre, and the viewer at rest.
    const QRect toast(430, 350, 164, 67);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("liked-toast-gone"), QStringLiteral("the page after the like's toast"),
                                    [&](const QImage &i) { return shareNear(i, toast, qRgb(16, 28, 46), 40) < 0.05; },
                                    kViewer),
                   s);
    // Full screen, thirty flicks on towards the last picture, one picture each: the picture on show
    // is drawn, not an empty page, under a title that follows it.
    s.click(kViewer.center());
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("full"), QStringLiteral("the viewer in full screen"),
                                   [](const QImage &i) { return brightness(i, kNavHead) < 40; }),
                   s);
    const QImage full = s.shot(QStringLiteral("full"));
    for (int i = 0; i < 30; ++i)
        s.drag(QPoint(800, 400), QPoint(400, 400), 4, 0);
    const QRect fullPicture(0, 100, 1024, 600);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("full-burst"), QStringLiteral("a picture after the burst in full screen, under a title that follows it"),
                                    [&](const QImage &i) {
                                        return hasPicture(i, fullPicture.adjusted(100, 50, -100, -50)) &&
                                               shareChanged(full, i, fullPicture) > 0.3 &&
                                               shareChanged(full, i, kToolbarTitle) > 0;
                                    },
                                    QRect(0, 0, 1024, 768)),
                   s);
    const QImage fullBurst = s.shot(QStringLiteral("full-burst"));
    QVERIFY(stripOnly(fullBurst));
    // Back on the file page: the picture that full screen showed, its tile in the strip in view.
    s.click(kToolbarBackPoint);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("after-full"), QStringLiteral("the file page after full screen"),
                                    [&](const QImage &i) { return titleBarShown(i) && pictureShown(i); }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("after-full"))));
}

// 我关注的更新 on page 2, then its refresh: page 1 shows again once the answer is in, its page bar on
// the first page. A swipe to the right there changes nothing: one to the left then brings
// page 2, and one to the right page 1 as it was.
void tst_WindowRoads::refreshFromPageTwo()
{
    WindowSession s(QStringLiteral("refresh"));
    startRoad(s, RoadStart::Feed);
    if (QTest::currentTestFailed())
        return;
    const QImage pageOne = s.shot(QStringLiteral("page1"));
    QVERIFY(stripOnly(pageOne));
    QVERIFY(barOnFirstPage(pageOne));
    const auto swipe = [&s](bool toTheRight) {
        s.drag(QPoint(toTheRight ? 300 : 900, 400), QPoint(toTheRight ? 700 : 500, 400), 4, 8);
    };

    swipe(false);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("page2"), QStringLiteral("page 2"),
                                    [&](const QImage &i) {
                                        return hasPicture(i, kChannelPages) && shareChanged(pageOne, i, kChannelPages) > 0.3 &&
                                               shareChanged(pageOne, i, kChannelBar) > 0.005;
                                    }),
                   s);
    const QImage pageTwo = s.shot(QStringLiteral("page2"));
    QVERIFY(stripOnly(pageTwo));
    QVERIFY(!barOnFirstPage(pageTwo));

    s.markRequests();
    s.click(kChannelRefresh);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/waterfall/newsFeed")), s);
    // Its thumbnails in before it is the page to come back to.
    VERIFY_SESSION(s.waitForQuiet(QStringLiteral("refreshed"), QStringLiteral("page 1 after the refresh"),
                                  [&](const QImage &i) { return hasPicture(i, kChannelPages) && barOnFirstPage(i); }),
                   s);
    const QImage refreshed = s.shot(QStringLiteral("refreshed"));
    QVERIFY(stripOnly(refreshed));

    // To the right (nothing there), to the left (page 2), to the right (page 1 as it was).
    swipe(true);
    swipe(false);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("page2-again"), QStringLiteral("page 2 after the refresh"),
                                    [&](const QImage &i) {
                                        return hasPicture(i, kChannelPages) && shareChanged(refreshed, i, kChannelPages) > 0.3 &&
                                               shareChanged(refreshed, i, kChannelBar) > 0.005;
                                    }),
                   s);
    s.shot(QStringLiteral("page2-again"));
    swipe(true);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("page1-again"), QStringLiteral("page 1 as it was after the refresh"),
                                    [&](const QImage &i) {
                                        return shareChanged(refreshed, i, kChannelPages) < 0.02 &&
                                               shareChanged(refreshed, i, kChannelBar) < 0.005;
                                    }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("page1-again"))));

    // 和我兴趣相似的人 from the title's menu (its second entry here): its page bar's frame reaches over
    // the refresh button, which still answers at its centre and at its lower right.
    chooseFromTitleMenu(s, 184);
    if (QTest::currentTestFailed())
        return;
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/recmd/getSimilarityUser")), s);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("similar"), QStringLiteral("the similar users"),
                                    [](const QImage &i) { return titleBarShown(i) && hasPicture(i, kChannelPages); }),
                   s);
    s.shot(QStringLiteral("similar"));
    for (const QPoint &tap : {kChannelRefresh, kChannelRefresh + QPoint(25, 15)}) {
        s.markRequests();
        s.click(tap);
        VERIFY_SESSION(s.waitForRequest(QStringLiteral("/recmd/getSimilarityUser")), s);
    }
}

// The sign-in's last step, the storage session, answered with 15,000,000 empty elements (60 MB, under
// the cap on an answer's bytes): the answer is refused unread, with its warning, the sign-in fails with the
// "登录失败" alert long before the request's 36 s time-out, and the form takes the keys again. The
// time from Return to the alert and the program's memory (at its peak, and once the alert is up) are
// logged.
void tst_WindowRoads::hostileSignInAnswer()
{
    XmlAnswerHost host("<r>" + QByteArray("<e/>").repeated(15000000) + "</r>");
    WindowSession s(QStringLiteral("hostile-signin"));
    WindowSession::Options options;
    options.xmlUrl = host.url();
    VERIFY_SESSION(s.start(options), s);
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("form"), QStringLiteral("the sign-in form"),
                                   [](const QImage &i) { return shareNear(i, kSignInButtonArea, kSignInGreen, 40) > 0.15; }),
                   s);
    s.click(kAccountField);
    s.type(QStringLiteral("alice@zorv.test"));
    s.key(QStringLiteral("Return"));
    s.type(QStringLiteral("alice-1001"));
    const double before = processMiB(s.clientPid(), "VmRSS:");
    s.markRequests();
    QElapsedTimer sinceReturn;
    sinceReturn.start();
    s.key(QStringLiteral("Return"));
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/userInfo/sec2login")), s);
    // Long before the request's time-out (36 s) would show the same alert.
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("alert"), QStringLiteral("the sign-in failure alert"), alertShown,
                                   30000),
                   s);
    const qint64 ms = sinceReturn.elapsed();
    const double peak = processMiB(s.clientPid(), "VmHWM:");
    const double after = processMiB(s.clientPid(), "VmRSS:");
    QCOMPARE(host.asked, 1);
    s.shot(QStringLiteral("alert"));
    // Refused as too many nodes, not read and found of another shape.
    const QByteArray log = s.clientLog();
    QVERIFY2(log.contains("answer refused: more than"), log.constData());
    QVERIFY2(!log.contains("encrypt"), log.constData());
    qInfo("the alert came %lld ms after Return; the program held %.0f MiB before, %.0f MiB at its peak, %.0f MiB "
          "with the alert up",
          ms, before, peak, after);
    s.key(QStringLiteral("Return"));
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("after-alert"), QStringLiteral("the form after Return"),
                                    alertGoneFromTheForm, kFormFields),
                   s);
    s.shot(QStringLiteral("after-alert"));
}

// Quick taps on a tile and on "返回" while the screens change: the first tap opens or closes one
// screen, the others reach neither the leaving screen nor the one sliding in.
void tst_WindowRoads::quickTaps()
{
    WindowSession s(QStringLiteral("quicktaps"));
    startRoad(s, RoadStart::Feed);
    if (QTest::currentTestFailed())
        return;
    // 我可能感兴趣的主题, the title menu's third entry here.
    chooseFromTitleMenu(s, 250);
    if (QTest::currentTestFailed())
        return;
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/styleZorv/getRecommendFolderStyleZorvs")), s);
    VERIFY_SESSION(s.waitForQuiet(QStringLiteral("topics"), QStringLiteral("the recommended topics"),
                                  [](const QImage &i) { return titleBarShown(i) && hasPicture(i, kChannelPages); }),
                   s);
    const QImage topics = s.shot(QStringLiteral("topics"));

    // The 城市风光 tile (the second of the first row): two taps 150 ms apart, then three 80 ms apart.
    const QPoint tile(637, 250);
    const QRect topicHead(150, kStrip + 5, 724, 40);
    for (const auto &[count, apart] : {std::pair{2, 150}, std::pair{3, 80}}) {
        const QString step = QStringLiteral("room-%1x%2ms").arg(count).arg(apart);
        s.markRequests();
        s.clicks(tile, count, apart);
        VERIFY_SESSION(s.waitForRequest(QStringLiteral("/waterfall/listByTheme")), s);
        VERIFY_SESSION(s.waitForQuiet(step, QStringLiteral("the topic room"),
                                      [&](const QImage &i) {
                                          return titleBarShown(i) && shareChanged(topics, i, topicHead) > 0.01 &&
                                                 hasPicture(i, kChannelPages);
                                      }),
                       s);
        s.shot(step);
        const QStringList asked = s.requestsSinceMark();
        QVERIFY2(!asked.join(u'\n').contains(QStringLiteral("/fileContent/getFile")),
                 qPrintable(QStringLiteral("a file page opened: %1").arg(asked.join(u' '))));
        QCOMPARE(asked.filter(QStringLiteral("/waterfall/listByTheme")).size(), 1);

        // Two taps on "返回" 150 ms apart: back on the topics, not on the start page.
        s.clicks(kBack, 2, 150);
        VERIFY_SESSION(s.waitForSettled(step + QStringLiteral("-back"), QStringLiteral("the recommended topics again"),
                                        [&](const QImage &i) {
                                            return titleBarShown(i) && shareChanged(topics, i, topicHead) < 0.01;
                                        }),
                       s);
        QVERIFY(stripOnly(s.shot(step + QStringLiteral("-back"))));
    }
}

// 新建主题 from the upload's destination list: typed in 主题名称, 选择分类 opened and closed with
// Escape; the keys typed after it land in the name field.
void tst_WindowRoads::topicDialogKeys()
{
    WindowSession s(QStringLiteral("topickeys"));
    startRoad(s, RoadStart::SignedIn);
    if (QTest::currentTestFailed())
        return;
    openUploadDestinations(s);
    if (QTest::currentTestFailed())
        return;
    openFooterDialog(s, QStringLiteral("the 新建主题 dialog"));
    if (QTest::currentTestFailed())
        return;

    // The name's text (the field at (224, 186, 575, 38) of the window, its label at its left): the
    // column of the rightmost dark ink, -1 for none.
    const QRect nameText(312, 192, 440, 26); // left of the clear button
    const auto textEnd = [&](const QImage &i) {
        for (int x = nameText.right(); x >= nameText.left(); --x)
            for (int y = nameText.top(); y <= nameText.bottom(); ++y)
                if (qGray(i.pixel(x, y)) < 90)
                    return x;
        return -1;
    };
    // The wall's pictures change behind the dimmed backdrop and the caret blinks in the name: the
    // dialog below the name and the popover at rest.
    const QRect dialogArea(212, 230, 690, 240);
    s.click(500, 204);
    s.type(QStringLiteral("spring"));
    QImage typed;
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("typed"), QStringLiteral("the name typed"),
                                   [&](const QImage &i) { return textEnd(i) > nameText.left() + 30; }),
                   s);
    typed = s.shot(QStringLiteral("typed"));
    const QRect below(590, 300, 5, 150); // the category popover's dark left edge, under its button
    s.click(743, 250);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("category"), QStringLiteral("the category popover"),
                                    [&](const QImage &i) { return shareChanged(typed, i, below) > 0.3; }, dialogArea),
                   s);
    s.shot(QStringLiteral("category"));
    s.key(QStringLiteral("Escape"));
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("escaped"), QStringLiteral("the dialog after Escape"),
                                    [&](const QImage &i) { return shareChanged(typed, i, below) < 0.02; }, dialogArea),
                   s);
    s.shot(QStringLiteral("escaped"));
    s.type(QStringLiteral("trip"));
    const int before = textEnd(typed);
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("typed-on"), QStringLiteral("the name typed on after Escape"),
                                   [&](const QImage &i) { return textEnd(i) > before + 15; }),
                   s);
    const QImage typedOn = s.shot(QStringLiteral("typed-on"));
    // A 249-point drag along the form's left margin: the name keeps the keys.
    s.drag(QPoint(217, 200), QPoint(217, 449), 10, 30);
    s.type(QStringLiteral("s"));
    const int beforeDrag = textEnd(typedOn);
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("dragged"), QStringLiteral("the name typed on after a drag on the form"),
                                   [&](const QImage &i) { return textEnd(i) > beforeDrag + 4; }),
                   s);
    const QImage dragged = s.shot(QStringLiteral("dragged"));
    // A 180-point drag that starts inside 描述 (the field at (224, 276, 575, 40), its placeholder
    // right of its label): the name keeps the keys, 描述 its placeholder.
    const QRect descText(312, 282, 440, 28);
    s.drag(QPoint(520, 296), QPoint(520, 476), 10, 30);
    s.type(QStringLiteral("t"));
    const int beforeFieldDrag = textEnd(dragged);
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("dragged-from-desc"),
                                   QStringLiteral("the name typed on after a drag from 描述"),
                                   [&](const QImage &i) { return textEnd(i) > beforeFieldDrag + 4; }),
                   s);
    QVERIFY(shareChanged(dragged, s.shot(QStringLiteral("dragged-from-desc")), descText) < 0.02);
}

// The sheet beside a topic room's 上传: "系统相册" over "取消" (no camera here).
const QRect kRoomPhotoAlbumRow(760, 88, 240, 28);

QImage openRoomUploadSheet(WindowSession &s)
{
    s.click(kRoomUpload.center());
    VERIFY_SESSION_OR(s.waitForSettled(QStringLiteral("sheet"), QStringLiteral("the room's upload sheet"),
                                       [&](const QImage &i) {
                                           return shareNear(i, kRoomPhotoAlbumRow, qRgb(255, 255, 255), 12) > 0.7;
                                       }),
                      s, QImage());
    return s.shot(QStringLiteral("sheet"));
}

// The files of 旅行照片 at the service, by name with their sizes.
QHash<QString, qint64> travelTopicFiles(WindowSession &s)
{
    QHash<QString, qint64> out;
    const QByteArray body = s.askService(QStringLiteral("/file/getUserFileList?onlyjson=1&userId=1001&path=%1")
                                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("/旅行照片/")))));
    for (const QJsonValue &n : QJsonDocument::fromJson(body)["data"]["nodes"].toArray())
        out.insert(n["name"].toString(), n["size"].toInteger());
    return out;
}

// A 48 MP JPEG and a HEIC photo of the library, from one's own topic room: 上传 → 系统相册, both
// ticked, 上传. Each is registered and sent as a PNG of its own size.
void tst_WindowRoads::libraryPhotosUpload()
{
    WindowSession s(QStringLiteral("libraryphotos"));
    startRoad(s, RoadStart::SignedIn, {.uploadHost = true});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(TestPictures::writeSolidJpeg(s.photosFolder() + QStringLiteral("/IMG_0048.jpg"), QSize(8000, 6000),
                                         QColor(200, 90, 40)));
    QVERIFY(TestPictures::writeHeic(s.photosFolder() + QStringLiteral("/IMG_0049.heic"), QSize(1200, 900), 320));
    openMySpaceTopic(s, kTravelCard);
    if (QTest::currentTestFailed())
        return;
    s.shot(QStringLiteral("room"));
    const QImage sheet = openRoomUploadSheet(s);
    if (QTest::currentTestFailed())
        return;
    // 本地上传's grid: the JPEG's thumbnail, then the HEIC's, both drawn.
    const QRect jpegThumb(695, 128, 76, 76);
    const QRect heicThumb(775, 128, 76, 76);
    s.click(kRoomPhotoAlbumRow.center());
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("photos"), QStringLiteral("both photos' thumbnails"),
                                    [&](const QImage &i) {
                                        return shareNear(i, jpegThumb, qRgb(200, 90, 40), 40) > 0.8 &&
                                               hasPicture(i, heicThumb);
                                    }),
                   s);
    const QImage photos = s.shot(QStringLiteral("photos"));
    QVERIFY(stripOnly(photos));
    s.click(jpegThumb.center());
    s.click(heicThumb.center());
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("chosen"), QStringLiteral("both photos' marks"),
                                   [&](const QImage &i) {
                                       return shareChanged(photos, i, jpegThumb) > 0.05 && shareChanged(photos, i, heicThumb) > 0.05;
                                   }),
                   s);
    s.shot(QStringLiteral("chosen"));

    const QHash<QString, qint64> before = travelTopicFiles(s);
    s.markRequests();
    s.click(980, 104); // 上传
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/addFile")), s);
    QHash<QString, qint64> added;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            added = travelTopicFiles(s);
            for (const QString &name : before.keys())
                added.remove(name);
            return added.size() == 2;
        }(),
        90000);
    s.shot(QStringLiteral("sent"));
    QCOMPARE(s.requestsSinceMark().filter(QStringLiteral(" /file/addFile")).size(), 2);

    // What was sent is the PNG the client wrote of each photo, at the photo's own size.
    QList<QSize> sentSizes;
    const QString home = QFileInfo(s.photosFolder()).path();
    for (QDirIterator it(home, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (path.startsWith(s.photosFolder()))
            continue;
        const QList<qint64> sizes = added.values();
        if (sizes.contains(QFileInfo(path).size()))
            sentSizes << QImageReader(path).size();
    }
    std::sort(sentSizes.begin(), sentSizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sentSizes, (QList<QSize>{QSize(1200, 900), QSize(8000, 6000)}));
    QVERIFY(!s.clientLog().contains("UploadFail"));
}

namespace {
// Started and signed in, with one photo in the library (the upload host on), for the double taps on
// 上传; false when the start failed.
bool startWithAPhoto(WindowSession &s, const std::function<void()> &start)
{
    start();
    if (QTest::currentTestFailed())
        return false;
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    return photo.save(s.photosFolder() + QStringLiteral("/湖.jpg"));
}

// 本地上传's grid once the library's photo shows at `firstPhoto`, then that photo chosen: the picture
// with its mark (null when a step failed).
QImage chooseTheFirstPhoto(WindowSession &s, const QRect &firstPhoto)
{
    VERIFY_SESSION_OR(s.waitForSettled(QStringLiteral("photos"), QStringLiteral("本地上传 with the library's photo"),
                                       [&](const QImage &i) { return brightness(i, firstPhoto) < 200; }),
                      s, QImage());
    const QImage photos = s.shot(QStringLiteral("photos"));
    s.click(firstPhoto.center());
    VERIFY_SESSION_OR(s.waitForPixels(QStringLiteral("chosen"), QStringLiteral("the chosen photo's mark"),
                                      [&](const QImage &i) { return shareChanged(photos, i, firstPhoto) > 0.05; }),
                      s, QImage());
    return s.shot(QStringLiteral("chosen"));
}
} // namespace

// 本地上传 from the start page with a photo chosen: two taps 150 ms apart on 上传. The first closes the
// popover and queues the photo; the second lands while the popover fades and goes nowhere: one
// addFile, and the start page under the button stays as it was.
void tst_WindowRoads::uploadDoubleTap()
{
    WindowSession s(QStringLiteral("uploaddoubletap"));
    if (!startWithAPhoto(s, [&] { startRoad(s, RoadStart::SignedIn, {.uploadHost = true}); }))
        return;
    openUploadDestinations(s);
    if (QTest::currentTestFailed())
        return;
    s.markRequests();
    s.click(700, 195); // 私人文档
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/getUserFileList")), s);
    const QPoint upload(868, 91);
    s.click(upload); // 选择
    const QImage photos = chooseTheFirstPhoto(s, QRect(583, 115, 76, 76));
    if (QTest::currentTestFailed())
        return;
    s.markRequests();
    s.clicks(upload, 2, 150);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/addFile")), s);
    // The popover gone, the start page alone beside the hint.
    // Where the panel's dark foot lay, below the wall: the start page's plain background again.
    const QRect besideTheWall(640, 716, 250, 30);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("closed"), QStringLiteral("the start page without the popover"),
                                    [&](const QImage &i) { return shareChanged(photos, i, besideTheWall) > 0.5; },
                                    besideTheWall),
                   s);
    // What the second tap would have asked for has had its time.
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/query")), s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("closed"))));
    const QStringList asked = s.requestsSinceMark();
    QCOMPARE(asked.filter(QStringLiteral("/file/addFile")).size(), 1);
    QVERIFY2(!asked.join(u'\n').contains(QStringLiteral("/fileContent/getFile")),
             qPrintable(QStringLiteral("a file page opened: %1").arg(asked.join(u' '))));
}

// 新建目录 in the upload's destination picker: tmp2 typed, two taps 150 ms apart on 保存. The first
// makes the folder and closes the dialog as the popover comes back; the second lands while the
// dialog leaves and goes nowhere: the picker stays on its topic, no row of it opens.
void tst_WindowRoads::folderDialogDoubleTap()
{
    WindowSession s(QStringLiteral("folderdoubletap"));
    startRoad(s, RoadStart::SignedIn);
    if (QTest::currentTestFailed())
        return;
    openUploadDestinations(s);
    if (QTest::currentTestFailed())
        return;
    s.markRequests();
    s.click(700, 195); // 私人文档
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/getUserFileList")), s);
    const QRect picker(580, 70, 320, 690);
    const QImage topic = [&] {
        VERIFY_SESSION_OR(s.waitForSettled(QStringLiteral("topic"), QStringLiteral("the topic's folders"),
                                           [](const QImage &) { return true; }, picker),
                          s, QImage());
        return s.shot(QStringLiteral("topic"));
    }();
    if (QTest::currentTestFailed())
        return;
    const QImage dialog = openFooterDialog(s, QStringLiteral("the 新建目录 dialog"));
    if (QTest::currentTestFailed())
        return;
    s.click(540, 230); // 目录名
    s.type(QStringLiteral("tmp2"));
    const QRect name(300, 218, 240, 24);
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("typed"), QStringLiteral("the name typed"),
                                   [&](const QImage &i) { return shareChanged(dialog, i, name) > 0.05; }),
                   s);
    s.shot(QStringLiteral("typed"));
    s.markRequests();
    s.clicks(QPoint(741, 150), 2, 150);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/folder/mkdir")), s);
    VERIFY_SESSION(s.waitForQuiet(QStringLiteral("saved"), QStringLiteral("the picker back without the dialog"),
                                  [&](const QImage &i) { return brightness(i, QRect(20, 620, 150, 90)) > 120; }),
                   s);
    const QImage saved = s.shot(QStringLiteral("saved"));
    QVERIFY(stripOnly(saved));
    const QStringList asked = s.requestsSinceMark();
    QCOMPARE(asked.filter(QStringLiteral("/folder/mkdir")).size(), 1);
    // The picker's head still names the topic: no folder of it was opened.
    QVERIFY2(shareChanged(topic, saved, QRect(picker.x() + 60, picker.y() + 5, 200, 30)) < 0.05,
             qPrintable(asked.join(u' ')));
}

// The same in one's own topic room, as the room's 上传 opens it: the second tap of the double tap on
// 上传 lands while the popover fades, over the room's tiles, and opens none of them.
void tst_WindowRoads::roomUploadDoubleTap()
{
    WindowSession s(QStringLiteral("roomuploaddoubletap"));
    if (!startWithAPhoto(s, [&] { startRoad(s, RoadStart::SignedIn, {.uploadHost = true}); }))
        return;
    openMySpaceTopic(s, kTravelCard);
    if (QTest::currentTestFailed())
        return;
    s.shot(QStringLiteral("room"));
    openRoomUploadSheet(s);
    if (QTest::currentTestFailed())
        return;
    s.click(kRoomPhotoAlbumRow.center());
    const QImage chosen = chooseTheFirstPhoto(s, QRect(697, 130, 70, 70));
    if (QTest::currentTestFailed())
        return;
    s.markRequests();
    s.clicks(QPoint(980, 104), 2, 150); // 上传, over the room's second tile
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/addFile")), s);
    // The panel's dark left edge gone: the room's tiles there again.
    const QRect panelEdge(688, 400, 4, 300);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("closed"), QStringLiteral("the room without the popover"),
                                    [&](const QImage &i) { return shareChanged(chosen, i, panelEdge) > 0.5; }, panelEdge),
                   s);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/query")), s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("closed"))));
    const QStringList asked = s.requestsSinceMark();
    QCOMPARE(asked.filter(QStringLiteral("/file/addFile")).size(), 1);
    QVERIFY2(!asked.join(u'\n').contains(QStringLiteral("/fileContent/getFile")),
             qPrintable(QStringLiteral("a file page opened: %1").arg(asked.join(u' '))));
}

// Three 48 MP JPEGs of the library, the middle one cut to 40% of its bytes (an interrupted copy), from
// one's own topic room: 上传 → 系统相册, all three ticked, 上传. The two whole ones are sent; the cut one
// fails, the log naming it and the cause, and 更多's upload list keeps its tile.
void tst_WindowRoads::damagedPhotoUpload()
{
    WindowSession s(QStringLiteral("damagedphoto"));
    startRoad(s, RoadStart::SignedIn, {.uploadHost = true});
    if (QTest::currentTestFailed())
        return;
    const QList<QColor> colours{QColor(200, 90, 40), QColor(40, 150, 90), QColor(60, 90, 200)};
    for (int k = 0; k < 3; ++k)
        QVERIFY(TestPictures::writeSolidJpeg(s.photosFolder() + QStringLiteral("/IMG_%1.jpg").arg(48 + k),
                                             QSize(8000, 6000), colours[k]));
    {
        QFile cut(s.photosFolder() + QStringLiteral("/IMG_49.jpg"));
        QVERIFY(cut.open(QIODevice::ReadWrite));
        QVERIFY(cut.resize(cut.size() * 4 / 10));
    }
    const double startMiB = processMiB(s.clientPid(), "VmRSS:");
    openMySpaceTopic(s, kTravelCard);
    if (QTest::currentTestFailed())
        return;
    openRoomUploadSheet(s);
    if (QTest::currentTestFailed())
        return;
    const QList<QRect> thumbs{QRect(695, 128, 76, 76), QRect(775, 128, 76, 76), QRect(855, 128, 76, 76)};
    s.click(kRoomPhotoAlbumRow.center());
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("photos"), QStringLiteral("the three photos' thumbnails"),
                                    [&](const QImage &i) {
                                        return shareNear(i, thumbs[0], colours[0].rgb(), 40) > 0.8 &&
                                               hasPicture(i, thumbs[1], 2) && shareNear(i, thumbs[2], colours[2].rgb(), 40) > 0.8;
                                    }),
                   s);
    const QImage photos = s.shot(QStringLiteral("photos"));
    for (const QRect &thumb : thumbs)
        s.click(thumb.center());
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("chosen"), QStringLiteral("the three photos' marks"),
                                   [&](const QImage &i) {
                                       for (const QRect &thumb : thumbs)
                                           if (shareChanged(photos, i, thumb) <= 0.05)
                                               return false;
                                       return true;
                                   }),
                   s);
    s.shot(QStringLiteral("chosen"));
    const QHash<QString, qint64> before = travelTopicFiles(s);
    s.markRequests();
    s.click(980, 104); // 上传
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/addFile")), s);
    QTRY_VERIFY_WITH_TIMEOUT(travelTopicFiles(s).size() == before.size() + 2, 120000);
    QTRY_VERIFY_WITH_TIMEOUT(s.clientLog().contains("IMG_49.jpg is damaged: Premature end of JPEG file"), 30000);
    s.shot(QStringLiteral("sent"));
    QCOMPARE(s.requestsSinceMark().filter(QStringLiteral(" /file/addFile")).size(), 2);
    qInfo("The client grew by %.0f MiB at most while it prepared the batch (one 48 MP picture is 183 MiB).",
          processMiB(s.clientPid(), "VmHWM:") - startMiB);

    // Back on the start page, 更多: its first pane is the upload list; once the last photo is done, only
    // the cut photo's tile is left.
    s.click(kBack);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("myspace-again"), QStringLiteral("我的空间 again"),
                                    [](const QImage &i) { return titleBarShown(i) && hasPicture(i, QRect(34, 161, 200, 60)); }),
                   s);
    s.click(kBack);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("start-again"), QStringLiteral("the start page again"),
                                    [](const QImage &i) { return brightness(i, kMySpaceButton) > 200; }),
                   s);
    const QImage start = s.grab();
    s.click(kMoreButton);
    const QRect firstTile(323, 165, 141, 93), secondTile(494, 165, 141, 126);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("uploadlist"), QStringLiteral("更多's upload list with one tile"),
                                    [&](const QImage &i) {
                                        return titleBarShown(i) && shareChanged(start, i, firstTile) > 0.5 &&
                                               brightness(i, secondTile) > 250;
                                    }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("uploadlist"))));
}

// A 48 MP photo uploaded from one's own topic room, then 更多 → 缓存 → 清空全部缓存, and the photo opened
// from the topic's list: the album shows the picture (read anew from the service), not
// "文件信息获取失败,请查看其他文件".
void tst_WindowRoads::bigPhotoFromEmptyCache()
{
    WindowSession s(QStringLiteral("bigphotocache"));
    const QRgb orange = qRgb(200, 90, 40);
    if (!startWithAPhoto(s, [&] { startRoad(s, RoadStart::SignedIn, {.uploadHost = true}); }))
        return;
    // The library's one photo: 48 MP, in place of the small one.
    QFile::remove(s.photosFolder() + QStringLiteral("/湖.jpg"));
    QVERIFY(TestPictures::writeSolidJpeg(s.photosFolder() + QStringLiteral("/IMG_0048.jpg"), QSize(8000, 6000),
                                         QColor(orange)));
    openMySpaceTopic(s, kTravelCard);
    if (QTest::currentTestFailed())
        return;
    openRoomUploadSheet(s);
    if (QTest::currentTestFailed())
        return;
    s.click(kRoomPhotoAlbumRow.center());
    chooseTheFirstPhoto(s, QRect(697, 130, 70, 70));
    if (QTest::currentTestFailed())
        return;
    const auto listed = [&] {
        QStringList names;
        const QByteArray body = s.askService(QStringLiteral("/file/getUserFileList?onlyjson=1&userId=1001&path=%1")
                                                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("/旅行照片/")))));
        for (const QJsonValue &n : QJsonDocument::fromJson(body)["data"]["nodes"].toArray())
            names << n["name"].toString();
        return names;
    };
    const QStringList before = listed();
    s.markRequests();
    s.click(980, 104); // 上传
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/addFile")), s);
    QStringList after;
    QTRY_VERIFY_WITH_TIMEOUT((after = listed()).size() == before.size() + 1, 90000);
    qsizetype index = -1;
    for (qsizetype i = 0; i < after.size(); ++i)
        if (!before.contains(after.at(i)))
            index = i;
    QVERIFY(index >= 0 && index < 12);
    // The client's status query tells it the upload is done.
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/file/query")), s);
    s.shot(QStringLiteral("sent"));

    // Back to the start page, then 更多 → 缓存 → 清空全部缓存 → 确定.
    s.click(kBack);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("myspace"), QStringLiteral("我的空间"), titleBarShown), s);
    s.click(kBack);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("start"), QStringLiteral("the start page"),
                                    [](const QImage &i) { return !titleBarShown(i); }),
                   s);
    s.click(941, 651); // 更多
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("more"), QStringLiteral("更多"), titleBarShown), s);
    s.shot(QStringLiteral("more"));
    s.click(160, 242); // 缓存
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("cache"), QStringLiteral("the cache pane"), titleBarShown), s);
    const QImage cache = s.shot(QStringLiteral("cache"));
    s.click(649, 217); // 清空全部缓存
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("confirm"), QStringLiteral("确定清空缓存?"),
                                    [&](const QImage &i) { return shareChanged(cache, i, QRect(303, 300, 690, 300)) > 0.1; }),
                   s);
    s.shot(QStringLiteral("confirm"));
    s.click(580, 417); // 确定
    // The alert of one button, "清除缓存成功": where the gap between two buttons was, its one button.
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("cleared"), QStringLiteral("清除缓存成功"),
                                    [](const QImage &i) {
                                        return shareNear(i, QRect(375, 345, 4, 80), kAlertNavy, 12) > 0.9 &&
                                               shareNear(i, QRect(508, 400, 8, 15), kAlertNavy, 12) < 0.1;
                                    }),
                   s);
    s.shot(QStringLiteral("cleared"));
    s.click(512, 402); // 确定
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("cache-empty"), QStringLiteral("the cache pane without the alert"),
                                    [](const QImage &i) { return brightness(i, QRect(400, 300, 200, 100)) > 240; }),
                   s);
    s.shot(QStringLiteral("cache-empty"));
    s.click(kBack);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("start-again"), QStringLiteral("the start page"),
                                    [](const QImage &i) { return !titleBarShown(i); }),
                   s);

    // The photo from the topic's list: the album shows it, read anew from the service.
    openMySpaceTopic(s, kTravelCard);
    if (QTest::currentTestFailed())
        return;
    showList(s);
    if (QTest::currentTestFailed())
        return;
    // Its tile in the list shows its thumbnail, not the generic picture icon.
    const QPoint tile = listItem(int(index % 4), int(index / 4));
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("list"), QStringLiteral("the photo's thumbnail in the list"),
                                    [&](const QImage &i) {
                                        return shareNear(i, QRect(tile - QPoint(40, 30), QSize(80, 60)), orange, 40) > 0.8;
                                    }),
                   s);
    s.shot(QStringLiteral("list"));
    openFilePage(s, tile, QStringLiteral("page"), false);
    if (QTest::currentTestFailed())
        return;
    const QRect picture = kViewer.adjusted(40, 40, -40, -40);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("page"), QStringLiteral("the photo in the album"),
                                    [&](const QImage &i) { return shareNear(i, picture, orange, 40) > 0.9; }),
                   s);
    const QImage page = s.shot(QStringLiteral("page"));
    QVERIFY(stripOnly(page));
    QVERIFY(s.requestsSinceMark().join(u' ').contains(QStringLiteral("/content/thumb")));
}

// The file page: shown at rest, with its information panel, not under its guide.
bool filePageShown(const QImage &i)
{
    return titleBarShown(i) && brightness(i, kInfoPanel) > 220 && shareNear(i, kInfoPanelEdge, qRgb(255, 255, 255), 4) > 0.98;
}

// Two taps 150 ms apart on "返回" of a full screen: the file page again, at rest, not the screen
// before it.
void backTwiceToTheFilePage(WindowSession &s, const QString &step)
{
    s.markRequests();
    s.clicks(kToolbarBackPoint, 2, 150);
    VERIFY_SESSION(s.waitForSettled(step, QStringLiteral("the file page after two taps on 返回"), filePageShown), s);
    QVERIFY(stripOnly(s.shot(step)));
}

// The first-use guides and a picture's full screen, each given two taps 150 ms apart: the feed's
// guide over a tile, the file page's guide over the heart, and "返回": each pair acts once.
void tst_WindowRoads::guidesAndFullScreenDoubleTaps()
{
    WindowSession s(QStringLiteral("closingtaps"));
    startRoad(s, RoadStart::SignedIn);
    if (QTest::currentTestFailed())
        return;
    openFeedGuide(s);
    if (QTest::currentTestFailed())
        return;
    s.shot(QStringLiteral("feed-guide"));
    s.markRequests();
    s.clicks(kChannelPages.center(), 2, 150);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("feed"), QStringLiteral("the channel's tiles after two taps on its guide"),
                                    [](const QImage &i) {
                                        return titleBarShown(i) && brightness(i, QRect(100, 722, 300, 16)) > 200 &&
                                               hasPicture(i, kChannelPages);
                                    }),
                   s);
    QVERIFY(stripOnly(s.shot(QStringLiteral("feed"))));
    QVERIFY2(s.requestsSinceMark().filter(QStringLiteral("/fileContent/getFile")).isEmpty(),
             "the second tap on the feed's guide opened a file");

    // Another user's picture: its page under the guide, two taps on the heart there.
    const QPoint tile = pointOnPicture(s.grab(), kChannelPages);
    QVERIFY(!tile.isNull());
    s.markRequests();
    s.click(tile);
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/fileContent/getFile")), s);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("page-guide"), QStringLiteral("the file page's first-use guide"),
                                    [](const QImage &i) { return brightness(i, kInfoPanel) < 150; }),
                   s);
    s.shot(QStringLiteral("page-guide"));
    s.markRequests();
    s.clicks(QPoint(846, 127), 2, 150); // the heart (830, 91, 32, 32) under the guide
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("page"), QStringLiteral("the file page after two taps on its guide"),
                                    filePageShown),
                   s);
    const QImage page = s.shot(QStringLiteral("page"));
    QVERIFY(stripOnly(page));
    const QStringList asked = s.requestsSinceMark();
    QVERIFY2(asked.filter(QStringLiteral("/visit/addLike")).isEmpty() && asked.filter(QStringLiteral("/visit/delLike")).isEmpty(),
             "the second tap on the file page's guide liked the file");

    // The picture full screen, then two taps on "返回".
    s.click(kViewer.center());
    VERIFY_SESSION(s.waitForPixels(QStringLiteral("picture-full"), QStringLiteral("the picture in full screen"),
                                   [](const QImage &i) { return brightness(i, kNavHead) < 40; }),
                   s);
    s.shot(QStringLiteral("picture-full"));
    backTwiceToTheFilePage(s, QStringLiteral("picture-back"));
}

// 讲义.pdf's pages full screen (its first guide tapped away), then its original (高质预览): two taps
// 150 ms apart on "返回" of each bring the file page back, not the room.
void tst_WindowRoads::documentFullScreenDoubleTaps()
{
    WindowSession s(QStringLiteral("docbacktaps"));
    openListedTopic(s, kNotesCard);
    if (QTest::currentTestFailed())
        return;
    openLecture(s);
    if (QTest::currentTestFailed())
        return;
    QImage shown;
    const auto fullScreen = [&](const QString &step) {
        VERIFY_SESSION(s.waitForSettled(step, QStringLiteral("the document in full screen"),
                                        [](const QImage &i) { return brightness(i, kNavHead) < 40; }),
                       s);
        shown = s.shot(step);
    };
    s.click(kViewer.center());
    fullScreen(QStringLiteral("pages-guide"));
    if (QTest::currentTestFailed())
        return;
    const QImage guide = shown;
    // The guide over the pages and the toolbar: two taps 150 ms apart on it over "返回" take it away
    // and leave full screen on.
    s.clicks(kToolbarBackPoint, 2, 150);
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("pages-full"), QStringLiteral("the pages full screen, the guide gone"),
                                    [&](const QImage &i) {
                                        return brightness(i, kNavHead) < 40 && shareChanged(guide, i, QRect(360, 302, 300, 22)) > 0.3
                                               && inkRows(i, kToolbarTitle, qRgb(0, 0, 0)).first >= 0;
                                    }),
                   s);
    s.shot(QStringLiteral("pages-full"));
    backTwiceToTheFilePage(s, QStringLiteral("pages-back"));
    if (QTest::currentTestFailed())
        return;
    // 高质预览 from the pages' full screen: the original, full screen; "返回" twice.
    s.click(kViewer.center());
    fullScreen(QStringLiteral("pages-again"));
    if (QTest::currentTestFailed())
        return;
    s.markRequests();
    s.click(QPoint(970, kStrip + 20)); // 高质预览, at the toolbar's right end
    VERIFY_SESSION(s.waitForRequest(QStringLiteral("/content/file")), s);
    const QImage before = s.grab();
    VERIFY_SESSION(s.waitForSettled(QStringLiteral("original"), QStringLiteral("the original in full screen"),
                                    [&](const QImage &i) {
                                        return brightness(i, kNavHead) < 40 && shareChanged(before, i, kViewer) > 0.05;
                                    }),
                   s);
    s.shot(QStringLiteral("original"));
    backTwiceToTheFilePage(s, QStringLiteral("original-back"));
}

QTEST_GUILESS_MAIN(tst_WindowRoads)
#include "roads.moc"
