#include "RoomParts.h"
#include "ScreenShot.h"
#include "TestEnv.h"
#include "ZorvButton.h"
#include "ZorvActionSheet.h"
#include "ZorvImageView.h"
#include "ZorvPopover.h"
#include "ZorvPopoverController.h"
#include "ZorvPopoverPanel.h"
#include "ZorvViewController.h"
#include "ZorvWindow.h"

#include <QtTest>

namespace {
class Content : public ZorvViewController
{
public:
    using ZorvViewController::ZorvViewController;
    void loadView() override
    {
        auto *v = new QWidget;
        v->resize(300, 180);
        setView(v);
    }
};

// The point on the middle of the button's edge that a panel on `direction`'s side touches.
QPoint edgeMiddle(const QRect &button, ZorvPopoverArrowDirection direction)
{
    const int cx = button.x() + button.width() / 2;
    const int cy = button.y() + button.height() / 2;
    switch (direction) {
    case ZorvPopoverArrowDirectionUp: // the panel below the button
        return QPoint(cx, button.y() + button.height());
    case ZorvPopoverArrowDirectionDown:
        return QPoint(cx, button.y());
    case ZorvPopoverArrowDirectionLeft: // the panel to its right
        return QPoint(button.x() + button.width(), cy);
    default:
        return QPoint(button.x(), cy);
    }
}

// Whether the panel paints its arrow and the body under it: two points inside the tip, and two points
// into the body beside either end of the arrow's base (where a corner near the arrow lies).
bool paintedUnderArrow(QWidget *panel, QPoint tip, ZorvPopoverArrowDirection direction)
{
    QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    panel->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const QPoint t = tip - panel->pos();
    const int a = 13; // the arrow's height and half its base
    QList<QPoint> points;
    switch (direction) {
    case ZorvPopoverArrowDirectionUp:
        points = {t + QPoint(0, 2), t + QPoint(-(a - 1), a + 2), t + QPoint(a - 1, a + 2)};
        break;
    case ZorvPopoverArrowDirectionDown:
        points = {t + QPoint(0, -3), t + QPoint(-(a - 1), -a - 3), t + QPoint(a - 1, -a - 3)};
        break;
    case ZorvPopoverArrowDirectionLeft:
        points = {t + QPoint(2, 0), t + QPoint(a + 2, -(a - 1)), t + QPoint(a + 2, a - 1)};
        break;
    default:
        points = {t + QPoint(-3, 0), t + QPoint(-a - 3, -(a - 1)), t + QPoint(-a - 3, a - 1)};
        break;
    }
    for (const QPoint &p : points) {
        if (!image.rect().contains(p) || qAlpha(image.pixel(p)) == 0)
            return false;
    }
    return true;
}

QString text(QPoint p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

// Where a frame piece's art reaches highest: the arrow's tip (the middle column of its highest row).
QPoint tipOf(QWidget *piece)
{
    QImage image(piece->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    piece->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    int best = image.height(), first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 127) {
                if (y < best) {
                    best = y;
                    first = last = x;
                } else if (y == best) {
                    last = x;
                }
                break;
            }
        }
    }
    return first < 0 ? QPoint(-1, -1) : QPoint((first + last) / 2, best);
}
} // namespace

class tst_PopoverArrows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestEnv> mEnv;
    std::unique_ptr<ZorvWindow> mWindow;
    QWidget *mHost = nullptr;

    // Buttons near every edge of the screen area (1024 x 748 below the status strip), in its coordinates.
    static QList<std::pair<const char *, QRect>> buttonList()
    {
        return {{"top left corner", QRect(0, 0, 44, 44)},
                {"top, middle", QRect(490, 0, 44, 44)},
                {"top right corner", QRect(980, 0, 44, 44)},
                {"the room's more button", QRect(964, 11, 39, 32)},
                {"the room's delete button", QRect(823, 11, 100, 32)},
                {"a wide button at the top right", QRect(892, 11, 108, 30)},
                {"the topic room's upload button", QRect(870, 11, 84, 31)},
                {"left side, middle", QRect(0, 350, 44, 44)},
                {"right side, middle", QRect(980, 350, 44, 44)},
                {"the start page's upload button", QRect(920, 490, 42, 42)},
                {"bottom left corner", QRect(0, 704, 44, 44)},
                {"bottom, middle", QRect(490, 704, 44, 44)},
                {"bottom right corner", QRect(980, 704, 44, 44)}};
    }
    static void buttons()
    {
        QTest::addColumn<QRect>("button");
        for (const auto &[tag, rect] : buttonList())
            QTest::newRow(tag) << rect;
    }

private slots:
    void initTestCase() { mEnv = std::make_unique<TestEnv>(); }
    void init()
    {
        mWindow = std::make_unique<ZorvWindow>();
        mHost = new QWidget(mWindow.get());
        mHost->setGeometry(0, 20, 1024, 748);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    }
    void cleanup()
    {
        mWindow.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A sheet's arrow tip lies on the middle of the edge it faces of the button it was shown from.
    // Also a list longer than the window, which fits on no side.
    void sheetArrowOnTheButtonsEdge_data()
    {
        QTest::addColumn<QRect>("button");
        QTest::addColumn<int>("extraRows");
        for (const auto &[tag, rect] : buttonList()) {
            QTest::newRow(tag) << rect << 0;
            QTest::addRow("%s, too long", tag) << rect << 16;
        }
    }
    void sheetArrowOnTheButtonsEdge()
    {
        QFETCH(QRect, button);
        QFETCH(int, extraRows);
        QStringList titles{QStringLiteral("相机拍摄"), QStringLiteral("系统相册")};
        for (int i = 0; i < extraRows; ++i)
            titles << QStringLiteral("选项%1").arg(i);
        auto *sheet = new ZorvActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(), titles);
        sheet->showFromRect(button, mHost, false);
        const ZorvPopoverArrowDirection direction = sheet->arrowDirection();
        const QPoint tip = sheet->arrowTip();
        const QPoint want = edgeMiddle(button, direction);
        QVERIFY2(tip == want, qPrintable(text(tip) + QStringLiteral(" for ") + text(want)));
        QVERIFY(!sheet->panel()->geometry().intersects(button));
        QVERIFY(mHost->rect().contains(sheet->panel()->geometry()));
        QVERIFY(paintedUnderArrow(sheet->panel(), tip, direction));
        auto *shown = new QWidget(mHost);
        shown->setGeometry(button);
        shown->setStyleSheet(QStringLiteral("background: rgb(58, 140, 220);"));
        shown->show();
        sheet->raise();
        saveScreen(mWindow.get(), QStringLiteral("popoverarrow-sheet-%1.png")
                                      .arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                                               .remove(QLatin1Char(',')).remove(QLatin1Char('\''))));
        sheet->dismissWithClickedButtonIndex(-1);
    }

    // So does a popover's, whichever side it takes, also when its content fits on no side: it then stays
    // beside the button, cut to the room there, and its content view gets the part that shows.
    void popoverArrowOnTheButtonsEdge_data()
    {
        QTest::addColumn<QRect>("button");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<uint>("permitted");
        for (const auto &[tag, rect] : buttonList()) {
            QTest::newRow(tag) << rect << QSize(300, 180) << 15u;
            // Taller than the window: whole on no side.
            QTest::addRow("%s, too tall", tag) << rect << QSize(320, 760) << 15u;
            // The upload panel's height, below or above only: taller than the room on either.
            QTest::addRow("%s, too tall, below or above", tag) << rect << QSize(320, 712) << 3u;
        }
    }
    void popoverArrowOnTheButtonsEdge()
    {
        QFETCH(QRect, button);
        QFETCH(QSize, content);
        QFETCH(uint, permitted);
        auto *controller = new Content;
        ZorvPopover popover(controller);
        popover.setPopoverContentSize(content);
        popover.presentPopoverFromRect(button, mHost, permitted, false);
        auto *panel = qobject_cast<ZorvPopoverPanel *>(popover.panel());
        QVERIFY(panel);
        const QRect inWindow = button.translated(0, 20);
        const ZorvPopoverArrowDirection direction = popover.popoverArrowDirection();
        QVERIFY(direction & permitted);
        const QPoint tip = panel->arrowTip();
        const QPoint want = edgeMiddle(inWindow, direction);
        QVERIFY2(tip == want, qPrintable(text(tip) + QStringLiteral(" for ") + text(want)));
        const QRect frame = panel->geometry();
        QVERIFY2(!frame.intersects(inWindow), qPrintable(QStringLiteral("panel %1 %2x%3 over the button")
                                                            .arg(text(frame.topLeft())).arg(frame.width()).arg(frame.height())));
        QVERIFY(mWindow->rect().adjusted(5, 5, -5, -5).contains(frame));
        QVERIFY(paintedUnderArrow(panel, tip, direction));
        // The content view lies inside the panel's body, no larger than asked.
        const QRect view = controller->view()->geometry();
        QCOMPARE(controller->view()->parentWidget(), panel);
        QVERIFY(panel->rect().contains(view));
        QVERIFY(view.width() <= content.width() && view.height() <= content.height());
        QVERIFY(view.height() > 0);
    }

    // An arrow whose base reaches into a rounded corner of the frame meets a square corner there; the
    // other corners stay round. A frame of 200 x 100 with a corner radius of 8 and an arrow 13 high.
    void cornerBesideTheArrowIsSquare_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("arrowAt");
        QTest::addColumn<QPointF>("corner"); // inside the corner of the arrow's side, past the arrow's base
        QTest::addColumn<bool>("square");
        QTest::newRow("up, at the left end") << 1 << 13 << QPointF(0.5, 15.5) << true;
        QTest::newRow("up, at the right end") << 1 << 187 << QPointF(199.5, 15.5) << true;
        QTest::newRow("up, in the middle") << 1 << 100 << QPointF(0.5, 15.5) << false;
        QTest::newRow("down, at the left end") << 2 << 13 << QPointF(0.5, 84.5) << true;
        QTest::newRow("down, in the middle") << 2 << 100 << QPointF(199.5, 84.5) << false;
        QTest::newRow("left, at the top") << 4 << 13 << QPointF(15.5, 0.5) << true;
        QTest::newRow("left, at the bottom") << 4 << 87 << QPointF(15.5, 99.5) << true;
        QTest::newRow("right, at the top") << 8 << 13 << QPointF(184.5, 0.5) << true;
        QTest::newRow("right, in the middle") << 8 << 50 << QPointF(184.5, 99.5) << false;
    }
    void cornerBesideTheArrowIsSquare()
    {
        QFETCH(int, direction);
        QFETCH(int, arrowAt);
        QFETCH(QPointF, corner);
        QFETCH(bool, square);
        const QPainterPath path =
            ZorvPopover::framePath(QSizeF(200, 100), ZorvPopoverArrowDirection(direction), arrowAt, 8);
        QCOMPARE(path.contains(corner), square);
    }

    // A room's more menu and delete confirmation point at the head buttons that open them.
    void roomMenusPointAtTheirButtons_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QRect>("button"); // in the head view, which lies at the top of the room's view
        QTest::newRow("more") << "more" << QRect(964, 11, 39, 32);
        QTest::newRow("delete") << "delete" << QRect(823, 11, 100, 32);
    }
    void roomMenusPointAtTheirButtons()
    {
        QFETCH(QString, menu);
        QFETCH(QRect, button);
        auto *head = new QWidget(mHost);
        head->setGeometry(0, 0, 1024, 54);
        auto *b = new ZorvButton(head);
        b->setGeometry(button);
        ZorvActionSheet *sheet = menu == QLatin1String("more")
            ? RoomParts::showMoreMenu(nullptr, mHost, b, {QStringLiteral("编辑"), QStringLiteral("分享")}, QString())
            : RoomParts::showDeleteConfirm(nullptr, mHost, b);
        QCOMPARE(sheet->arrowDirection(), ZorvPopoverArrowDirectionUp);
        QCOMPARE(sheet->arrowTip(), QPoint(button.x() + button.width() / 2, button.y() + button.height()));
        sheet->dismissWithClickedButtonIndex(-1);
    }

    // The foundation's drop-down frame keeps its place (centred under the anchor, moved inside the
    // parent), and its top piece draws the arrow's tip on the middle of the anchor's bottom edge.
    void dropDownArrowOverTheAnchor_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<int>("left"); // where the frame lies
        QTest::newRow("title menu, centred") << "zorvPop_top" << 291 << QRect(400, 0, 224, 44) << 367;
        QTest::newRow("title menu, right edge") << "zorvPop_top" << 291 << QRect(940, 0, 80, 44) << 728;
        QTest::newRow("title menu, left edge") << "zorvPop_top" << 291 << QRect(0, 0, 60, 44) << 5;
        QTest::newRow("category chooser, right edge") << "alllike_category_top" << 373 << QRect(892, 11, 108, 30)
                                                      << 646;
        QTest::newRow("category chooser, centred") << "alllike_category_top" << 373 << QRect(400, 11, 108, 30)
                                                   << 268;
    }
    void dropDownArrowOverTheAnchor()
    {
        QFETCH(QString, image);
        QFETCH(int, width);
        QFETCH(QRect, anchor);
        QFETCH(int, left);
        auto *content = new QWidget;
        content->resize(width, 200);
        const QString base = image.chopped(4);
        ZorvPopoverController popover(content, ZorvImage::named(image), ZorvImage::named(base + QStringLiteral("_mid")),
                                      ZorvImage::named(base + QStringLiteral("_down")));
        popover.presentZorvPopoverFromRect(anchor, mHost, false);
        QWidget *top = popover.headerView();
        QCOMPARE(top->geometry(), QRect(left, anchor.y() + anchor.height() - 10, width, 25));
        const QPoint tip = top->pos() + tipOf(top);
        const QPoint middle(anchor.x() + anchor.width() / 2, anchor.y() + anchor.height());
        QVERIFY2(qAbs(tip.x() - middle.x()) <= 1 && qAbs(tip.y() - middle.y()) <= 1,
                 qPrintable(QStringLiteral("tip at %1, edge's middle at %2").arg(text(tip), text(middle))));
        popover.dismissZorvPopoverAnimated(false);
    }
};

QTEST_MAIN(tst_PopoverArrows)
#include "tst_popoverarrows.moc"
