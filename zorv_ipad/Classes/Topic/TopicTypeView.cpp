/*
 * Provides the access-type controls of a topic dialog: a row of picture tiles, a tip line and a
 * sliced background. A tap travels from the tile to the row, which clears the other tiles, stores
 * the type and tells its own delegate. The tip line and the background aren't wired to the row
 * here; their owner drives them through their show methods.
 */
#include "TopicTypeView.h"

#include "ZorvLabel.h"
#include "ZorvView.h"

#include "ZorvTapGestureRecognizer.h"

TopicTypeImageView::TopicTypeImageView(const QRect &frame, int topicType, QWidget *parent)
    : ZorvImageView(parent), mTopicType(topicType)
{
    setGeometry(frame);
    setImage(ZorvImage::named(imageName(topicType, false)));
    new ZorvTapGestureRecognizer(this, [this](ZorvTapGestureRecognizer *) { onTap(); });
}

QString TopicTypeImageView::imageName(int topicType, bool selected)
{
    QString name;
    switch (topicType) {
    case 1:
        name = QStringLiteral("createtopic_public");
        break;
    case 3:
    case 5:
        name = QStringLiteral("createtopic_apply");
        break;
    case 4:
        name = QStringLiteral("createtopic_pwd");
        break;
    default:
        // Type 2 and unknown types both end here.
        name = QStringLiteral("createtopic_private");
        break;
    }
    return selected ? name + QStringLiteral("_selected") : name;
}

void TopicTypeImageView::setSelected(bool selected)
{
    // Skips reloading the picture when the state is unchanged. This method never calls the
    // delegate, so the row can change tiles without causing further reports.
    if (selected == mSelected)
        return;
    mSelected = selected;
    setImage(ZorvImage::named(imageName(mTopicType, selected)));
}

void TopicTypeImageView::onTap()
{
    // A tap on the chosen tile does nothing, so the choice can be moved but not taken away. The
    // tile selects itself before reporting, and the row then only has to clear the others.
    if (mSelected)
        return;
    setSelected(true);
    if (mDelegate)
        mDelegate->onTopicTypeImageSelected(this);
}

TopicTypeView::TopicTypeView(const QRect &frame, QWidget *parent) : TopicTypeView(frame, 1, parent) {}

TopicTypeView::TopicTypeView(const QRect &frame, int topicType, QWidget *parent)
    : QWidget(parent), mTopicType(topicType)
{
    setGeometry(frame);
    // This is the order on screen, not numeric order: private (2) comes last, which is why index 3
    // is the fallback below.
    const int types[] = {1, 3, 4, 2};
    for (int i = 0; i < 4; ++i) {
        // The tiles start at 0, 148, 296 and 444, leaving 16 pixels between them; the row needs
        // 576 pixels in width.
        auto *tile = new TopicTypeImageView(QRect(i * kTileStep, 0, kTileWidth, kTileHeight), types[i], this);
        tile->setObjectName(QStringLiteral("topicTypeTile%1").arg(types[i]));
        tile->setDelegate(this);
        mTiles.append(tile);
    }
    // The tile shown chosen: 1 public, 3 and 5 apply, 4 question, anything else private.
    int shown = 3;
    if (topicType == 1)
        shown = 0;
    else if (topicType == 3 || topicType == 5)
        shown = 1;
    else if (topicType == 4)
        shown = 2;
    // Selects the tile directly, without a delegate call, so mTopicType keeps the value passed in:
    // a 5 lights the apply tile but is still returned as 5 until a tap replaces it with 3.
    mTiles.at(shown)->setSelected(true);
}

void TopicTypeView::onTopicTypeImageSelected(TopicTypeImageView *tile)
{
    mTopicType = tile->topicType();
    for (TopicTypeImageView *t : mTiles)
        if (t != tile)
            t->setSelected(false);
    if (mDelegate)
        mDelegate->onToicTypeChanged(mTopicType);
}

TopicTypeTipsView::TopicTypeTipsView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    mTipsLabel = new ZorvLabel(this);
    mTipsLabel->setObjectName(QStringLiteral("topicTipsLabel"));
    mTipsLabel->setFont(ZorvView::systemFont(16));
    mTipsLabel->setTextColor(QColor(68, 68, 68));
    mTipsLabel->setNumberOfLines(1);
    mTipsLabel->setLineBreakMode(ZorvLabel::TruncateTail);
}

QString TopicTypeTipsView::tipText(int topicType)
{
    switch (topicType) {
    case 1:
        return QStringLiteral("所有人都可以访问");
    case 2:
        return QStringLiteral("只有您和您邀请的人可以查看");
    case 3:
    case 5:
        return QStringLiteral("只有被批准查看的人可以查看");
    case 4:
        return QStringLiteral("用户需要回答您的问题才可访问");
    case 100:
        return QStringLiteral("精品主题为公开主题，无法修改权限");
    default:
        return QString();
    }
}

QString TopicTypeTipsView::text() const
{
    return mTipsLabel->text();
}

void TopicTypeTipsView::showWithTopicTypes(int topicType)
{
    // The initial -1 makes the first call with a real type go through; later calls with the same
    // type cost nothing.
    if (topicType == mTopicType)
        return;
    mTopicType = topicType;
    // The icon is created with the first tip, so an unused line stays blank. An unknown type has
    // no sentence and leaves the icon alone on the line.
    if (!mIcon) {
        mIcon = new ZorvImageView(ZorvImage::named(QStringLiteral("create_topic_tips_icon")), this);
        mIcon->setObjectName(QStringLiteral("topicTipsIcon"));
        mIcon->show();
    }
    mTipsLabel->setText(tipText(topicType));
    layoutLine();
}

void TopicTypeTipsView::resizeEvent(QResizeEvent *)
{
    layoutLine();
}

void TopicTypeTipsView::layoutLine()
{
    const int iconSide = 22;
    const int gap = 5;
    const int room = qMax(0, width() - iconSide - gap);
    // Rounding up keeps a fractional text width from cutting off the last character; the text
    // never gets more than the room beside the icon.
    const int textWidth = qMin(room, int(std::ceil(ZorvView::sizeWithFont(mTipsLabel->text(), mTipsLabel->font(),
                                                                         QSizeF(room, 100)).width())));
    const int textHeight = qMax(iconSide, QFontMetrics(mTipsLabel->font()).height() + 2);
    // Icon, gap and text are centred as one block. With a width of 400 and a text of 120, left is
    // (400 - 22 - 5 - 120) / 2 = 126, so the label starts at 153.
    const int left = (width() - iconSide - gap - textWidth) / 2;
    const int top = (height() - textHeight) / 2;
    // A resize can come before the first tip, when there is no icon yet.
    if (mIcon)
        mIcon->setGeometry(left, (height() - iconSide) / 2, iconSide, iconSide);
    mTipsLabel->setGeometry(left + iconSide + gap, top, textWidth, textHeight);
}

CreateTopicBkgView::CreateTopicBkgView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    mTop = new ZorvImageView(ZorvImage::named(QStringLiteral("create_topic_bkg_top")), this);
    mMid = new ZorvImageView(ZorvImage::named(QStringLiteral("create_topic_bkg_mid")), this);
    mBottom = new ZorvImageView(ZorvImage::named(QStringLiteral("create_topic_bkg_buttom")), this);
    // The background is decoration only, so clicks must pass through to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    showWithNewFrame(frame);
}

void CreateTopicBkgView::showWithNewFrame(const QRect &frame)
{
    setGeometry(frame);
    const int slice = 16;
    mTop->setGeometry(0, 0, frame.width(), slice);
    // At a height of 100 the middle takes 68 and the bottom slice starts at 84. Below 32 the
    // middle shrinks to 0, and the bottom slice never starts above 16, so it doesn't cover the top
    // one.
    mMid->setGeometry(0, slice, frame.width(), qMax(0, frame.height() - 2 * slice));
    mBottom->setGeometry(0, qMax(slice, frame.height() - slice), frame.width(), slice);
}
