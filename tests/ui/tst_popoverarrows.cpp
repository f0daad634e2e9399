#include "RoomParts.h"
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

// Whether the panel paints the point two points inside its arrow's tip.
bool paintedBehindTip(QWidget *panel, QPoint tip, ZorvPopoverArrowDirection direction)
{
    QImage image(panel->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    panel->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    QPoint p = tip - panel->pos();
    switch (direction) {
    case ZorvPopoverArrowDirectionUp:
        p.ry() += 2;
        break;
    case ZorvPopoverArrowDirectionDown:
        p.ry() -= 3;
        break;
    case ZorvPopoverArrowDirectionLeft:
        p.rx() += 2;
        break;
    default:
        p.rx() -= 3;
        break;
    }
    return image.rect().contains(p) && qAlpha(image.pixel(p)) > 0;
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
    static void buttons()
    {
        QTest::addColumn<QRect>("button");
        QTest::newRow("top left corner") << QRect(0, 0, 44, 44);
        QTest::newRow("top, middle") << QRect(490, 0, 44, 44);
        QTest::newRow("top right corner") << QRect(980, 0, 44, 44);
        QTest::newRow("the room's more button") << QRect(964, 11, 39, 32);
        QTest::newRow("the room's delete button") << QRect(823, 11, 100, 32);
        QTest::newRow("a wide button at the top right") << QRect(892, 11, 108, 30);
        QTest::newRow("left side, middle") << QRect(0, 350, 44, 44);
        QTest::newRow("right side, middle") << QRect(980, 350, 44, 44);
        QTest::newRow("the start page's upload button") << QRect(920, 490, 42, 42);
        QTest::newRow("bottom left corner") << QRect(0, 704, 44, 44);
        QTest::newRow("bottom, middle") << QRect(490, 704, 44, 44);
        QTest::newRow("bottom right corner") << QRect(980, 704, 44, 44);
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
    void sheetArrowOnTheButtonsEdge_data() { buttons(); }
    void sheetArrowOnTheButtonsEdge()
    {
        QFETCH(QRect, button);
        auto *sheet = new ZorvActionSheet(QString(), nullptr, QStringLiteral("取消"), QString(),
                                          {QStringLiteral("相机拍摄"), QStringLiteral("系统相册")});
        sheet->showFromRect(button, mHost, false);
        const ZorvPopoverArrowDirection direction = sheet->arrowDirection();
        const QPoint tip = sheet->arrowTip();
        const QPoint want = edgeMiddle(button, direction);
        QVERIFY2(tip == want, qPrintable(text(tip) + QStringLiteral(" for ") + text(want)));
        QVERIFY(!sheet->panel()->geometry().intersects(button));
        QVERIFY(paintedBehindTip(sheet->panel(), tip, direction));
        sheet->dismissWithClickedButtonIndex(-1);
    }

    // So does a popover's, whichever side it takes.
    void popoverArrowOnTheButtonsEdge_data() { buttons(); }
    void popoverArrowOnTheButtonsEdge()
    {
        QFETCH(QRect, button);
        ZorvPopover popover(new Content);
        popover.presentPopoverFromRect(button, mHost, ZorvPopoverArrowDirectionAny, false);
        auto *panel = qobject_cast<ZorvPopoverPanel *>(popover.panel());
        QVERIFY(panel);
        const QRect inWindow = button.translated(0, 20);
        const ZorvPopoverArrowDirection direction = popover.popoverArrowDirection();
        const QPoint tip = panel->arrowTip();
        const QPoint want = edgeMiddle(inWindow, direction);
        QVERIFY2(tip == want, qPrintable(text(tip) + QStringLiteral(" for ") + text(want)));
        QVERIFY(!panel->geometry().intersects(inWindow));
        QVERIFY(paintedBehindTip(panel, tip, direction));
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
