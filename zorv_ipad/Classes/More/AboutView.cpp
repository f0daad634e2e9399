/*
 * The pane shows the running version and, below it, either a note that it is the latest or the
 * newer version with an update button. The constructor lays everything out once from the frame it
 * is given, so later changes of size or version are not followed. The two buttons lead out of the
 * pane: the update opens a checked web address through ZorvUrlOpener, the disclaimer opens in a
 * BrowserController.
 */
#include "AboutView.h"

#include "BrowserController.h"
#include "MoreGroupedCell.h"
#include "QFSystem.h"
#include "User.h"
#include "ZorvButton.h"
#include "ZorvLabel.h"
#include "ZorvSettings.h"
#include "ZorvUIManager.h"
#include "ZorvUrlOpener.h"
#include "ZorvVersion.h"
#include "ZorvView.h"

namespace {

const QColor kGrey(68, 68, 68);
const QColor kGreen(127, 184, 6);
constexpr int kButtonWidth = 670;
constexpr int kButtonHeight = 55;

ZorvLabel *fittedLabel(const QString &text, int fontSize, const QColor &color, const QString &name, QWidget *parent)
{
    auto *label = new ZorvLabel(text, parent);
    label->setObjectName(name);
    label->setFont(ZorvView::systemFont(fontSize));
    label->setTextColor(color);
    // The limit is the parent's width, so the parent must have its geometry before labels are
    // made.
    label->sizeToFitWithin(QSizeF(parent->width(), 100));
    return label;
}

// Two labels side by side, the pair centred horizontally with its top at `top`.
void placePair(ZorvLabel *left, ZorvLabel *right, int paneWidth, int top)
{
    const int width = left->width() + right->width();
    // In a pane 600 wide, labels of 200 and 60 start at (600 - 260) / 2 = 170 and at 370.
    const int x = (paneWidth - width) / 2;
    left->move(x, top);
    right->move(x + left->width(), top);
}

ZorvButton *imageButton(const QString &normal, const QString &hover, const QString &name, QWidget *parent)
{
    auto *button = new ZorvButton(parent);
    button->setObjectName(name);
    button->setBackgroundImage(ZorvImage::named(normal), ZorvButton::Normal);
    button->setBackgroundImage(ZorvImage::named(hover), ZorvButton::Highlighted);
    return button;
}

} // namespace

AboutView::AboutView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    // Comes first because the labels and buttons below are placed from width() and height().
    setGeometry(frame);
    MoreGroupedCell::setWhiteBackground(this);
    const int w = width();

    ZorvLabel *running = fittedLabel(QStringLiteral("您正在使用的版本是:"), 20, kGrey, QStringLiteral("runningTitle"), this);
    ZorvLabel *version =
        fittedLabel(QStringLiteral(ZORV_CLIENT_VERSION), 20, kGreen, QStringLiteral("runningVersion"), this);
    placePair(running, version, w, 40);

    initRemoteVersionView();

    mResponsibilityButton = imageButton(QStringLiteral("more_responsbility_normal.png"),
                                        QStringLiteral("more_responsbility_hover.png"),
                                        QStringLiteral("responsibilityButton"), this);
    // Anchored to the bottom with a gap of 14: in a pane 600 high the button runs from 531 to 586.
    mResponsibilityButton->setGeometry((w - kButtonWidth) / 2, height() - 14 - kButtonHeight, kButtonWidth,
                                       kButtonHeight);
    connect(mResponsibilityButton, &ZorvButton::clicked, this, &AboutView::onResponsebility);
}

void AboutView::initRemoteVersionView()
{
    const int w = width();
    const QString newest = QFSystem::getNewVersionString();
    // An empty string means there is nothing newer, and no update button is made.
    if (newest.isEmpty()) {
        auto *label = new ZorvLabel(QStringLiteral("已经是最新版本"), this);
        label->setObjectName(QStringLiteral("latestVersion"));
        label->setFont(ZorvView::systemFont(14));
        label->setTextColor(kGrey);
        label->setAlignment(Qt::AlignCenter);
        // 20 high from 65, so its middle lies at 75, the same line the pair below is centred on.
        label->setGeometry(0, 75 - 10, w, 20);
        return;
    }
    ZorvLabel *title = fittedLabel(QStringLiteral("最新版本已更新至"), 14, kGrey, QStringLiteral("newestTitle"), this);
    ZorvLabel *value = fittedLabel(newest, 14, kGreen, QStringLiteral("newestVersion"), this);
    // A long version text from the service stays inside the pane.
    value->resize(qMin(value->width(), w - title->width()), value->height());
    // The top depends on the title's height: a title 18 high starts at 66.
    placePair(title, value, w, 75 - title->height() / 2);

    mUpdateButton = imageButton(QStringLiteral("more_goappstore_normal.png"), QStringLiteral("more_goappstore_hover.png"),
                                QStringLiteral("updateButton"), this);
    mUpdateButton->setGeometry((w - kButtonWidth) / 2, 150, kButtonWidth, kButtonHeight);
    connect(mUpdateButton, &ZorvButton::clicked, this, &AboutView::onUpdate);
}

QUrl AboutView::updateUrl(const QString &address)
{
    // Outer spaces are trimmed first, since strict parsing does not tolerate stray characters.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // Plain words can parse as a valid relative URL, so a host is required too.
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    const QString scheme = url.scheme().toLower();
    // Other schemes, such as ftp or file, give an empty URL, which onUpdate() takes as nothing to
    // open.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QUrl();
    return url;
}

QString AboutView::disclaimerUrl()
{
    return ZorvSettings::webBase() + QStringLiteral("/ipad/disclaimer.html");
}

void AboutView::onUpdate()
{
    const std::shared_ptr<User> user = QFSystem::getUser();
    if (!user)
        return;
    // The address is read at the press, not when the pane was built, and an unusable one makes the
    // press do nothing.
    const QUrl url = updateUrl(user->mNewVersionDownloadURL);
    if (url.isEmpty())
        return;
    ZorvUrlOpener::openUrl(url);
}

void AboutView::onResponsebility()
{
    auto *browser = new BrowserController(disclaimerUrl(), QStringLiteral("免责声明"));
    ZorvUIManager::showModelViewControllerInTopView(browser, true);
}
