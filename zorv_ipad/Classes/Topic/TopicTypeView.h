#pragma once

#include "ZorvImageView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class TopicTypeImageView;

class TopicTypeImageViewDelegate
{
public:
    virtual ~TopicTypeImageViewDelegate() = default;
    virtual void onTopicTypeImageSelected(TopicTypeImageView *tile) = 0;
};

// One tile of the access-type row: the type's picture, plain or selected. A tap on a tile that is
// not selected selects it and tells the delegate.
class TopicTypeImageView : public ZorvImageView
{
    Q_OBJECT
public:
    TopicTypeImageView(const QRect &frame, int topicType, QWidget *parent = nullptr);

    int topicType() const { return mTopicType; }
    bool selected() const { return mSelected; }
    void setSelected(bool selected);
    void setDelegate(TopicTypeImageViewDelegate *delegate) { mDelegate = delegate; }
    // The picture's name for a type: "createtopic_public", "createtopic_apply" (3 and 5),
    // "createtopic_pwd", else "createtopic_private"; "_selected" added for the selected look.
    static QString imageName(int topicType, bool selected);

private:
    void onTap();

    int mTopicType;
    bool mSelected = false;
    TopicTypeImageViewDelegate *mDelegate = nullptr;
};

class TopicTypeViewDelegate
{
public:
    virtual ~TopicTypeViewDelegate() = default;
    virtual void onToicTypeChanged(int topicType) = 0;
};

// The access-type row: public (1), apply (3), question (4), private (2), side by side.
class TopicTypeView : public QWidget, public TopicTypeImageViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kTileWidth = 132;
    static constexpr int kTileHeight = 109;
    static constexpr int kTileStep = 148;

    explicit TopicTypeView(const QRect &frame, QWidget *parent = nullptr);
    TopicTypeView(const QRect &frame, int topicType, QWidget *parent = nullptr);

    // The type as given until a tile is tapped (a status 5 or one outside 1 to 5 stays as it was).
    int topicType() const { return mTopicType; }
    void setDelegate(TopicTypeViewDelegate *delegate) { mDelegate = delegate; }
    const QList<TopicTypeImageView *> &topicTypeImageViewArray() const { return mTiles; }

    void onTopicTypeImageSelected(TopicTypeImageView *tile) override;

private:
    int mTopicType;
    TopicTypeViewDelegate *mDelegate = nullptr;
    QList<TopicTypeImageView *> mTiles;
};

// The tip line under the access type: an icon and the type's sentence, centred together.
class TopicTypeTipsView : public QWidget
{
    Q_OBJECT
public:
    explicit TopicTypeTipsView(const QRect &frame, QWidget *parent = nullptr);

    void showWithTopicTypes(int topicType);
    int topicType() const { return mTopicType; }
    QString text() const;
    static QString tipText(int topicType);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutLine();

    ZorvImageView *mIcon = nullptr;
    class ZorvLabel *mTipsLabel = nullptr;
    int mTopicType = -1;
};

// The framed background behind the dialog's controls: top and bottom slices and a middle between.
class CreateTopicBkgView : public QWidget
{
    Q_OBJECT
public:
    explicit CreateTopicBkgView(const QRect &frame, QWidget *parent = nullptr);
    void showWithNewFrame(const QRect &frame);

    ZorvImageView *bkgTop() const { return mTop; }
    ZorvImageView *bkgMid() const { return mMid; }
    ZorvImageView *bkgButtom() const { return mBottom; }

private:
    ZorvImageView *mTop = nullptr;
    ZorvImageView *mMid = nullptr;
    ZorvImageView *mBottom = nullptr;
};
