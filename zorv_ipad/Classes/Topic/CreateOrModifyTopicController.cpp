/*
 * Runs the modal form that creates a topic or edits one, and lets a user delete or leave it.
 * calcViewType maps the access status and the user's relation to the topic to one of eight
 * layouts, and changeViewType swaps the widgets that differ and rechecks Save. onCommitClick
 * gathers the fields for FeedZorv, whose replies come back to mkFolderRet and editFolderRet, while
 * deletions end in finishDelete. On success these tell the delegate and close the dialog. The
 * keyboard callbacks shrink the inner area and later restore it from createContentViewFrame, which
 * layoutAppear sets for the current layout.
 */
#include "CreateOrModifyTopicController.h"

#include "FeedZorv.h"
#include "Folder.h"
#include "FolderCategory.h"
#include "FolderProp.h"
#include "HintView.h"
#include "NameAnswerHint.h"
#include "QMUserCenterManager.h"
#include "ZorvAppLog.h"
#include "ZorvButton.h"
#include "ZorvFocusKeeper.h"
#include "ZorvFormat.h"
#include "ZorvImageView.h"
#include "ZorvKeyboard.h"
#include "ZorvLabel.h"
#include "ZorvNotificationCenter.h"
#include "ZorvScrollView.h"
#include "ZorvTextField.h"
#include "ZorvTimeScale.h"
#include "ZorvUIManager.h"
#include "ZorvView.h"

#include <QTimer>

const QString CreateOrModifyTopicController::kDeleteTopicDoneNotification =
    QStringLiteral("CREATEORMODIFYTOPIC_NOTIFICATION_DELETE_TOPIC_DONE");

namespace {
constexpr int kPanelWidth = 599;
// The fields line up with the access-type row: four tiles, 148 apart, 132 wide, centred.
constexpr int kFieldWidth = 3 * TopicTypeView::kTileStep + TopicTypeView::kTileWidth;
// The field width is 3 * 148 + 132 = 576, so integer division gives (599 - 576) / 2 = 11 on the
// left and leaves 12 on the right.
constexpr int kFieldLeft = (kPanelWidth - kFieldWidth) / 2;
constexpr int kSelectCategoryWidth = 110;
constexpr int kFieldHeight = 40;
constexpr int kNameTop = 5;
constexpr int kCategoryTop = 50;
constexpr int kDescTop = 95;
constexpr int kRowTop = 140;
constexpr int kTipTop = 250;
constexpr int kTipHeight = 24;
constexpr int kQuestionTop = 287;
constexpr int kAnswerTop = 334;

// In each entry of the table below the two heights differ by 60, so change both numbers of a pair
// together.
struct LayoutSize {
    int panel;
    int inner;
};
// Panel and inner-area heights of layouts 0 to 7.
constexpr LayoutSize kSizes[8] = {{349, 289}, {349, 289}, {462, 402}, {253, 193},
                                  {415, 355}, {415, 355}, {520, 460}, {317, 257}};
// Where the delete button stands in the owner layouts.
int deleteTop(int layout)
{
    // The 40-high button has to fit the inner height of its layout: 386 + 40 = 426 of 460 in
    // layout 6, 200 + 40 = 240 of 257 in layout 7, and 290 + 40 = 330 of 355 in layouts 4 and 5.
    switch (layout) {
    case 6:
        return 386;
    case 7:
        return 200;
    default:
        return 290;
    }
}
// These two predicates drive both layoutAppear and layoutDisappear, so what one builds the other
// removes. They must agree with the numbers calcViewType returns.
bool hasQuestion(int layout) { return layout == 2 || layout == 6; }
bool hasDelete(int layout) { return layout >= 4 && layout <= 7; }
} // namespace

CreateOrModifyTopicController::CreateOrModifyTopicController(int type, QObject *parent)
    : ModalViewController(QRect(212, 100, kPanelWidth, 520), parent), mType(type)
{
}

// Either pointer may be null. Unless both are present, the edit form is not prefilled and
// onCommitClick sends nothing.
CreateOrModifyTopicController::CreateOrModifyTopicController(int type, const std::shared_ptr<Folder> &topicInfo,
                                                             const std::shared_ptr<FolderProp> &prop, QObject *parent)
    : ModalViewController(QRect(212, 100, kPanelWidth, 520), parent), mType(type), topic(topicInfo), topicProp(prop)
{
}

CreateOrModifyTopicController::~CreateOrModifyTopicController()
{
    // The keyboard callbacks registered in viewDidLoad capture this, so they must not run once the
    // object is gone.
    ZorvNotificationCenter::defaultCenter().removeObserver(this);
    if (popOver)
        popOver->dismissPopoverAnimated(false);
}

CreateOrModifyTopicControllerDelegate *CreateOrModifyTopicController::theDelegate() const
{
    return dynamic_cast<CreateOrModifyTopicControllerDelegate *>(mDelegate.data());
}

bool CreateOrModifyTopicController::isCurated() const
{
    // Such a topic gets no access-type row, so topicTypeView stays null and code that reads it
    // needs another source for the status.
    return mType == 1 && topic && topic->mDirStatus == 100;
}

void CreateOrModifyTopicController::viewDidLoad()
{
    ModalViewController::viewDidLoad();
    ZorvScrollView *panel = contentView();
    if (!contentView())
        return; // the panel went with an earlier view
    panel->setAutoFillBackground(false);
    panel->setScrollDirections({});
    // Comes before the observers are added, because the keyboard callbacks use createContentView,
    // which initView makes.
    initView();
    ZorvKeyboard::addObserver(this, ZorvKeyboard::kWillShowNotification, [this](const ZorvNotification &n) {
        keyBoardWillShowNotificationCallback(ZorvKeyboard::frameEnd(n));
    });
    ZorvKeyboard::addObserver(this, ZorvKeyboard::kWillHideNotification,
                              [this](const ZorvNotification &) { keyBoardWillHideNotificationCallback(); });
    ZorvKeyboard::addObserver(this, ZorvKeyboard::kDidShowNotification,
                              [this](const ZorvNotification &) { keyBoardDidShowNotificationCallback(); });
}

ZorvTextField *CreateOrModifyTopicController::makeField(const QRect &frame, const QString &label,
                                                        const QString &placeholder, bool background)
{
    const ZorvImage bkg =
        background ? ZorvImage::named(QStringLiteral("zorv_textfield_bkg")).stretchable(5, 5) : ZorvImage();
    auto *field = new ZorvTextField(frame, bkg, createContentView->contentView());
    auto *left = new ZorvLabel(label);
    left->setFont(ZorvView::systemFont(16));
    left->setTextColor(QColor(68, 68, 68));
    left->setNumberOfLines(1);
    left->resize(int(std::ceil(ZorvView::sizeWithFont(label, left->font(), QSizeF(200, 30)).width())) + 2, frame.height());
    field->setLeftView(left);
    field->setPlaceholderText(placeholder);
    field->setFont(ZorvView::systemFont(16));
    field->setDelegate(this);
    // Qt leaves a child hidden when it is added to a parent already on screen. layoutAppear makes
    // fields at that stage too, so they need an explicit show.
    field->show();
    return field;
}

void CreateOrModifyTopicController::initView()
{
    ZorvScrollView *panel = contentView();
    QWidget *box = panel->contentView();
    const bool modify = mType == 1;

    bkgView = new CreateTopicBkgView(QRect(QPoint(0, 0), panel->size()), box);
    bkgView->setObjectName(QStringLiteral("topicBkgView"));

    cancelButton = new ZorvButton(box);
    cancelButton->setObjectName(QStringLiteral("topicCancelButton"));
    cancelButton->setBackgroundImage(ZorvImage::named(QStringLiteral("send_cancel_normal")), ZorvButton::Normal);
    cancelButton->setBackgroundImage(ZorvImage::named(QStringLiteral("send_cancel_hover")), ZorvButton::Highlighted);
    cancelButton->setGeometry(12, 14, 90, 33);
    connect(cancelButton, &ZorvButton::clicked, this, &CreateOrModifyTopicController::onCancelClick);

    commitButton = new ZorvButton(box);
    commitButton->setObjectName(QStringLiteral("topicSaveButton"));
    commitButton->setBackgroundImage(ZorvImage::named(QStringLiteral("save_btn_normal")), ZorvButton::Normal);
    commitButton->setBackgroundImage(ZorvImage::named(QStringLiteral("save_btn_hover")), ZorvButton::Highlighted);
    commitButton->setGeometry(kPanelWidth - 12 - 90, 14, 90, 33);
    connect(commitButton, &ZorvButton::clicked, this, &CreateOrModifyTopicController::onCommitClick);
    if (!modify)
        setSaveEnabled(false);

    titleLabel = new ZorvLabel(modify ? QStringLiteral("修改主题信息") : QStringLiteral("新建主题"), box);
    titleLabel->setObjectName(QStringLiteral("topicTitle"));
    titleLabel->setFont(ZorvView::systemFont(20));
    titleLabel->setTextColor(QColor(68, 68, 68));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setGeometry(114, 14, kPanelWidth - 228, 33);

    auto *sep = new ZorvImageView(ZorvImage::named(QStringLiteral("createtopic_sepline")), box);
    sep->setGeometry(0, kInnerTop - 2, kPanelWidth, 2);

    createContentView = new ZorvScrollView(box);
    createContentView->setObjectName(QStringLiteral("topicContentView"));
    createContentView->setScrollDirections(Qt::Vertical);
    createContentView->setBounces(false);
    createContentView->setGeometry(0, kInnerTop, kPanelWidth, panel->height() - kInnerTop);
    // Content and frame are the same size, so there is nothing to scroll until the keyboard
    // shrinks the frame.
    createContentView->setContentSize(createContentView->size());

    topicName = makeField(QRect(kFieldLeft, kNameTop, kFieldWidth, kFieldHeight), QStringLiteral("主题名称"),
                          QStringLiteral("60字以内"), true);
    topicName->setObjectName(QStringLiteral("topicNameField"));
    topicName->setReturnKeyType(ZorvTextInput::ReturnKeyNext);
    topicName->setClearButtonWhileEditing(true);

    topicCategory = makeField(QRect(kFieldLeft, kCategoryTop, 420, kFieldHeight), QStringLiteral("分类"),
                              QStringLiteral("请选择分类"), false);
    topicCategory->setObjectName(QStringLiteral("topicCategoryField"));
    // Shows the chosen category and takes no typing. Its text still counts in checkLeftInputLegal,
    // so Save waits for a category.
    topicCategory->setReadOnly(true);
    topicCategory->setFocusPolicy(Qt::NoFocus);

    selectCategoryButton = new ZorvButton(createContentView->contentView());
    selectCategoryButton->setObjectName(QStringLiteral("selectCategoryButton"));
    selectCategoryButton->setBackgroundImage(ZorvImage::named(QStringLiteral("createtopic_select_category_normal")),
                                             ZorvButton::Normal);
    selectCategoryButton->setBackgroundImage(ZorvImage::named(QStringLiteral("createtopic_select_category_hover")),
                                             ZorvButton::Highlighted);
    selectCategoryButton->setGeometry(kFieldLeft + kFieldWidth - kSelectCategoryWidth, kCategoryTop + 3,
                                      kSelectCategoryWidth, 34);
    selectCategoryButton->show();
    connect(selectCategoryButton, &ZorvButton::clicked, this, &CreateOrModifyTopicController::onSelectCategoryClick);

    topicDes = makeField(QRect(kFieldLeft, kDescTop, kFieldWidth, kFieldHeight), QStringLiteral("描述"),
                         QStringLiteral("详尽的描述让您的主题更受关注(140字以内)"), true);
    topicDes->setObjectName(QStringLiteral("topicDescField"));

    if (modify && topic && topicProp) {
        mGuard.setText(topicName, topic->mName);
        mGuard.setText(topicDes, topicProp->mDesc);
        // topicProp holds just the category's id; the list is fetched so that
        // getFolderCategoryListRet can find the name to show.
        FeedZorv::instance()->getFolderCategoryList(nullptr, this);
    }

    if (!isCurated()) {
        const QRect rowFrame(kFieldLeft, kRowTop, kFieldWidth, TopicTypeView::kTileHeight);
        topicTypeView = modify && topic ? new TopicTypeView(rowFrame, topic->mDirStatus, createContentView->contentView())
                                        : new TopicTypeView(rowFrame, createContentView->contentView());
        topicTypeView->setObjectName(QStringLiteral("topicTypeView"));
        topicTypeView->setDelegate(this);
        topicTypeView->show();
    }

    bkgView->lower();
    // Needs createContentView, bkgView, topicName and topicCategory to exist, since layoutAppear
    // and the Save check use them. A new topic starts from status 1, which gives layout 0.
    changeViewType(calcViewType(modify && topic ? topic->mDirStatus : 1));

    // Without the type row the tip moves up to 95 + 40 + 32 = 167 and ends at 191, inside the 193
    // of layout 3 and above the delete button at 200 in layout 7.
    const QRect tipFrame = isCurated() ? QRect(0, kDescTop + kFieldHeight + 32, kPanelWidth, kTipHeight)
                                       : QRect(0, kTipTop, kPanelWidth, kTipHeight);
    topicStatusTipsView = new TopicTypeTipsView(tipFrame, createContentView->contentView());
    topicStatusTipsView->setObjectName(QStringLiteral("topicTipsView"));
    topicStatusTipsView->showWithTopicTypes(isCurated() ? 100 : topicTypeView->topicType());
    topicStatusTipsView->show();
}

void CreateOrModifyTopicController::viewWillAppear(bool animated)
{
    if (auto *d = theDelegate())
        d->onCreateOrModifyTopicWillAppear(this, animated);
    ModalViewController::viewWillAppear(animated);
}

void CreateOrModifyTopicController::viewWillDisappear(bool animated)
{
    if (auto *d = theDelegate())
        d->onCreateOrModifyTopicWillDisappear(this, animated);
    ModalViewController::viewWillDisappear(animated);
}

// Status 100 is tested first, then anything above it, then 3 or 5, then 4, and the rest falls
// through. An edited topic with mFollowStatus 1 gets the plain layout's number plus 4, which adds
// the delete button: status 4 gives 2 or 6, status 100 gives 3 or 7, and status 105 gives 0 or 4.
// Keep that offset when adding a status, because hasQuestion and hasDelete rely on these numbers.
int CreateOrModifyTopicController::calcViewType(int status) const
{
    const bool owner = mType == 1 && topic && topic->mFollowStatus == 1;
    if (owner) {
        if (status == 100)
            return 7;
        if (status > 100)
            return 4;
        if (status == 3 || status == 5)
            return 5;
        if (status == 4)
            return 6;
        return 4;
    }
    if (status == 100)
        return 3;
    if (status > 100)
        return 0;
    if (status == 3 || status == 5)
        return 1;
    if (status == 4)
        return 2;
    return 0;
}

void CreateOrModifyTopicController::layoutDisappear(int layout)
{
    // changeViewType passes the old viewType without checking its range, so it is checked here.
    if (layout < 0 || layout > 7)
        return;
    if (hasQuestion(layout)) {
        // Nothing resets these pointers by hand, yet other methods test them for null. The holders
        // must therefore clear themselves when the widget dies, as QPointer does.
        delete question.data();
        delete answer.data();
    }
    if (hasDelete(layout))
        delete deleteButton.data();
}

void CreateOrModifyTopicController::layoutAppear(int layout)
{
    ZorvScrollView *panel = contentView();
    const LayoutSize size = kSizes[layout];
    // The panel keeps its position and width; a layout changes its height alone.
    QRect frame = panel->geometry();
    frame.setHeight(size.panel);
    panel->setGeometry(frame);
    panel->setContentSize(frame.size());
    // Remembered as the resting geometry, which changeToNormalStatusTimer puts back after the
    // keyboard has shrunk the area.
    createContentViewFrame = QRect(0, kInnerTop, kPanelWidth, size.inner);
    createContentView->setGeometry(createContentViewFrame);
    createContentView->setContentSize(createContentViewFrame.size());
    if (hasQuestion(layout)) {
        question = makeField(QRect(kFieldLeft, kQuestionTop, kFieldWidth, kFieldHeight), QStringLiteral("问题"),
                             QStringLiteral("进入主题需要回答该问题(60字以内)"), true);
        question->setObjectName(QStringLiteral("topicQuestionField"));
        answer = makeField(QRect(kFieldLeft, kAnswerTop, kFieldWidth, kFieldHeight), QStringLiteral("答案"),
                           QStringLiteral("60字以内"), true);
        answer->setObjectName(QStringLiteral("topicAnswerField"));
        // The fields are new each time, so a question typed before switching to another type and
        // back is lost. The edit form shows the stored pair again, the create form starts blank.
        if (mType == 1 && topicProp) {
            mGuard.setText(question, topicProp->question);
            mGuard.setText(answer, topicProp->answer);
        } else {
            mGuard.setText(question, QString());
            mGuard.setText(answer, QString());
        }
    }
    if (hasDelete(layout)) {
        deleteButton = new ZorvButton(createContentView->contentView());
        deleteButton->setObjectName(QStringLiteral("topicDeleteButton"));
        deleteButton->setBackgroundImage(ZorvImage::named(QStringLiteral("createtopic_delete_normal")),
                                         ZorvButton::Normal);
        deleteButton->setBackgroundImage(ZorvImage::named(QStringLiteral("createtopic_delete_hover")),
                                         ZorvButton::Highlighted);
        deleteButton->setGeometry((kPanelWidth - 200) / 2, deleteTop(layout), 200, 40);
        deleteButton->show();
        connect(deleteButton, &ZorvButton::clicked, this, &CreateOrModifyTopicController::onDeleteClick);
    }
    bkgView->showWithNewFrame(QRect(QPoint(0, 0), frame.size()));
}

void CreateOrModifyTopicController::changeViewType(int layout)
{
    // An unchanged layout is left alone, which keeps typed text: types 3 and 5 share a layout, so
    // switching between them rebuilds nothing. The old layout must be removed before viewType
    // changes, since that number tells which widgets it had.
    if (layout != viewType && layout >= 0 && layout <= 7) {
        layoutDisappear(viewType);
        viewType = layout;
        layoutAppear(layout);
    }
    // Runs even when the layout stays the same. With null no field is exempt, so the current text
    // of all required ones is tested.
    setSaveEnabled(checkLeftInputLegal(nullptr));
}

void CreateOrModifyTopicController::setSaveEnabled(bool enabled)
{
    if (commitButton)
        commitButton->setEnabled(enabled);
}

bool CreateOrModifyTopicController::checkTextFieldInputLegal(const ZorvTextInput *field)
{
    return field && !field->text().trimmed().isEmpty();
}

// The field passed in is skipped because its caller has already judged the text after the edit,
// which text() may not hold yet. A null question or answer is passed over, while a null name or
// category fails the check.
bool CreateOrModifyTopicController::checkLeftInputLegal(ZorvTextInput *field) const
{
    const ZorvTextInput *required[] = {topicName, topicCategory, question.data(), answer.data()};
    for (int i = 0; i < 4; ++i) {
        const ZorvTextInput *f = required[i];
        if (i >= 2 && !f)
            continue; // the question and answer only where they exist
        if (f != field && !checkTextFieldInputLegal(f))
            return false;
    }
    return true;
}

void CreateOrModifyTopicController::textFieldDidEdit(ZorvTextInput *field, const QString &textAfterEdit)
{
    // The description has its own limit; name, question and answer share the other. A rejected
    // edit leaves Save as it was.
    const int limit = field == topicDes ? kDescLimit : kNameLimit;
    if (!mGuard.review(field, textAfterEdit, textAfterEdit.size() <= limit))
        return;
    if (textAfterEdit.trimmed().isEmpty())
        setSaveEnabled(false);
    else
        setSaveEnabled(checkLeftInputLegal(field));
}

void CreateOrModifyTopicController::textFieldDidBeginEditing(ZorvTextInput *field)
{
    editingTextField = field;
    // With the keyboard already up, moving from question to answer may bring no new keyboard
    // callback, so the scroll is done here. Otherwise keyBoardDidShowNotificationCallback does it,
    // using editingTextField.
    if (mIsKeyBoardAppear && (field == question || field == answer))
        scrollFieldIntoView(field);
}

bool CreateOrModifyTopicController::textFieldShouldReturn(ZorvTextInput *field)
{
    // Return walks from name to description to question to answer and then ends editing. The
    // category is passed over because it takes no focus, and the description ends the chain in
    // layouts without a question.
    if (field == topicName) {
        topicDes->becomeFirstResponder();
    } else if (field == topicDes) {
        if (question)
            question->becomeFirstResponder();
        else
            field->resignFirstResponder();
    } else if (field == question && answer) {
        answer->becomeFirstResponder();
    } else {
        field->resignFirstResponder();
    }
    return true;
}

bool CreateOrModifyTopicController::eventFilter(QObject *watched, QEvent *event)
{
    // Held during the base call so that backgroundTap can leave the field just tapped in editing,
    // and cleared again afterwards.
    mTappedField = fieldReceivingRelease(watched, event);
    const bool result = ModalViewController::eventFilter(watched, event);
    mTappedField = nullptr;
    return result;
}

void CreateOrModifyTopicController::backgroundTap()
{
    ModalViewController::backgroundTap();
    for (ZorvTextInput *f : {static_cast<ZorvTextInput *>(topicName), static_cast<ZorvTextInput *>(topicDes),
                             static_cast<ZorvTextInput *>(question.data()), static_cast<ZorvTextInput *>(answer.data())})
        if (f && f != mTappedField)
            ZorvFocusKeeper::endEditing(f);
}

void CreateOrModifyTopicController::onToicTypeChanged(int topicType)
{
    changeViewType(calcViewType(topicType));
    if (topicStatusTipsView)
        topicStatusTipsView->showWithTopicTypes(topicType);
}

void CreateOrModifyTopicController::onSelectCategoryClick()
{
    // One picker at a time: a second click does nothing until popoverControllerDidDismissPopover
    // has cleared popOver.
    if (popOver)
        return;
    auto *picker = new TopicSelectCategoryController;
    picker->setDelegate(this);
    popOver = new ZorvPopover(picker, this);
    popOver->setDelegate(this);
    popOver->setPopoverContentSize(QSize(300, 180));
    // The popover is presented in view(), so the button's origin is mapped out of the scroll
    // area's coordinates first.
    const QRect anchor(selectCategoryButton->mapTo(view(), QPoint(0, 0)), selectCategoryButton->size());
    popOver->presentPopoverFromRect(anchor, view(), ZorvPopoverArrowDirectionUp, true);
}

void CreateOrModifyTopicController::onCategorySelected(const QString &name, int categoryId)
{
    // The text and the id must change together: the text satisfies the Save check, but the id is
    // what gets sent.
    topicCategory->setText(name);
    theCategoryId = categoryId;
    setSaveEnabled(checkLeftInputLegal(nullptr));
}

void CreateOrModifyTopicController::popoverControllerDidDismissPopover(ZorvPopover *popover)
{
    if (popover == popOver) {
        // Deleted later rather than at once, because the popover is still inside the call that
        // reports its dismissal.
        popOver->deleteLater();
        popOver = nullptr;
    }
}

void CreateOrModifyTopicController::getFolderCategoryListRet(const QList<std::shared_ptr<FolderCategory>> &categories,
                                                             qint32 code, void *)
{
    if (code != 0 || !topicProp)
        return;
    // Null entries are skipped. The loop has no early exit, so of several entries with the same id
    // the last one wins.
    for (const auto &c : categories) {
        if (c && c->mId == topicProp->mCategoryId) {
            topicCategory->setText(c->mName);
            theCategoryId = c->mId;
        }
    }
}

void CreateOrModifyTopicController::onCommitClick()
{
    for (ZorvTextInput *f : {static_cast<ZorvTextInput *>(topicName), static_cast<ZorvTextInput *>(topicDes),
                             static_cast<ZorvTextInput *>(question.data()), static_cast<ZorvTextInput *>(answer.data())})
        if (f)
            ZorvFocusKeeper::endEditing(f);
    const QString name = topicName->text().trimmed();
    // The row is missing just for a topic of status 100, so that value stands in. The question and
    // answer are read for type 4 alone and stay null strings otherwise.
    const int rowType = topicTypeView ? topicTypeView->topicType() : 100;
    QString q, a;
    if (rowType == 4) {
        q = question ? question->text().trimmed() : QString();
        a = answer ? answer->text().trimmed() : QString();
    }
    setSaveEnabled(false);
    // QString tells null from empty. Below, a null newName means the name is unchanged, while a
    // description is sent as an empty string rather than null.
    const QString desc = topicDes->text().isNull() ? QStringLiteral("") : topicDes->text();
    // The category id travels as decimal text, so id 12 becomes "12".
    const QString tags = zformat(QStringLiteral("%d"), {theCategoryId});
    FeedZorv *fz = FeedZorv::instance();
    if (mType == 0) {
        showActivity();
        const qint32 ret = fz->mkFolder(zformat(QStringLiteral("/%@"), {name}), tags, desc, rowType, q, a, nullptr, this);
        // An error on sending is handled as if it were the reply. With 0 the form stays busy until
        // mkFolderRet is called.
        if (ret != 0)
            mkFolderRet(nullptr, ret, QVariant(), nullptr);
        return;
    }
    if (!topic || !topicProp)
        return;
    showActivity();
    const int status = topic->mDirStatus == 100 ? 100 : rowType;
    // Null when the trimmed name equals the current one, so an edit of the description alone
    // carries no new name and mNewInfo gets no "newName" key.
    const QString newName = name == topic->mName ? QString() : name;
    // A member, because its address goes along as user data and editFolderRet reads it once the
    // reply is in. Clearing it first keeps keys such as "newQuestion" from an earlier attempt out
    // of this one.
    mNewInfo.clear();
    if (!newName.isNull())
        mNewInfo.insert(QStringLiteral("newName"), newName);
    mNewInfo.insert(QStringLiteral("newStatus"), status);
    mNewInfo.insert(QStringLiteral("newDes"), desc);
    if (rowType == 4) {
        mNewInfo.insert(QStringLiteral("newQuestion"), q);
        mNewInfo.insert(QStringLiteral("newAnswer"), a);
    }
    mNewInfo.insert(QStringLiteral("newCategoryId"), theCategoryId);
    const qint32 ret = fz->editFolder(topic->mNodeId, topic->mName, newName, tags, desc, status, q, a, &mNewInfo, this);
    if (ret != 0)
        editFolderRet(ret, QVariant(), &mNewInfo);
}

void CreateOrModifyTopicController::mkFolderRet(const std::shared_ptr<MkFolderRet> &, qint32 retCode,
                                                const QVariant &message, void *)
{
    hideActivity();
    setSaveEnabled(true);
    showNameAnswerHint(retCode, message,
                       {QStringLiteral("主题创建成功"), QStringLiteral("主题名中包含非法字符:%@"), 3,
                        QStringLiteral("对不起，已有相同主题名"), QStringLiteral("主题创建失败"), 1.0});
    // The delegate may destroy the dialog, so self is tested before hiding it.
    QPointer<CreateOrModifyTopicController> self(this);
    if (auto *d = theDelegate())
        d->onCreateTopicDone(this, retCode == 0, message);
    if (self && retCode == 0)
        ZorvUIManager::hideModelViewController(this, true);
}

void CreateOrModifyTopicController::editFolderRet(qint32 retCode, const QVariant &message, void *)
{
    hideActivity();
    setSaveEnabled(true);
    showNameAnswerHint(retCode, message,
                       {QStringLiteral("主题修改成功"), QStringLiteral("主题名中包含非法字符:%@"), 103,
                        QStringLiteral("对不起，已有相同主题名"), QStringLiteral("主题修改失败")});
    // Taken out before the delegate is called. It is passed on after a failure as well, so the
    // receiver must look at the success flag before applying it.
    const QVariantMap info = mNewInfo;
    mNewInfo.clear();
    QPointer<CreateOrModifyTopicController> self(this);
    if (auto *d = theDelegate())
        d->onModifyTopicDone(this, retCode == 0, message, info);
    if (self && retCode == 0)
        ZorvUIManager::hideModelViewController(this, true);
}

void CreateOrModifyTopicController::onDeleteClick()
{
    auto *alert = new ZorvAlertView(QString(), QStringLiteral("主题删除后将无法恢复，确认删除？"), this,
                                    QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->show();
}

void CreateOrModifyTopicController::alertViewClickedButtonAtIndex(ZorvAlertView *, int buttonIndex)
{
    setSaveEnabled(false);
    // Index 1 is the confirming button; another index leaves the topic alone.
    if (buttonIndex != 1 || !topic)
        return;
    FeedZorv *fz = FeedZorv::instance();
    const QString me = QMUserCenterManager::getUserIDString();
    // The delete button appears by mFollowStatus, but the user id decides what it does. The
    // topic's owner deletes it, while another user changes just their own collaborator status.
    const qint32 ret = me == topic->mUserId
                           ? fz->deleteFolder(topic->mUserId, topic->mNodeId, QStringLiteral("/"), topic->mName,
                                              nullptr, this)
                           : fz->changeCollStatus(topic->mUserId, topic->mNodeId, me, 99, nullptr, this);
    if (ret != 0) {
        finishDelete(ret);
        return;
    }
    showActivity();
}

void CreateOrModifyTopicController::deleteFolderRet(qint32 retCode, void *)
{
    finishDelete(retCode);
}

// A collaborator's leave is answered like a deletion.
void CreateOrModifyTopicController::changeCollStatusRet(qint32 retCode, void *)
{
    finishDelete(retCode);
}

// Shared by both replies and by a request that fails on sending. On success the delegate hears
// first, then the observers, and the dialog closes last. Either of the first two may destroy it,
// so self is tested after each.
void CreateOrModifyTopicController::finishDelete(qint32 retCode)
{
    hideActivity();
    QPointer<CreateOrModifyTopicController> self(this);
    if (retCode == 0) {
        ZorvUIManager::showHintAtCenter(QStringLiteral("删除主题成功"), 1.5, HintView::Success);
        if (auto *d = theDelegate())
            d->onDeleteTopicDone(this, true, QVariant());
        if (!self)
            return;
        ZorvNotificationCenter::defaultCenter().postNotification(kDeleteTopicDoneNotification);
        if (self)
            ZorvUIManager::hideModelViewController(this, true);
        return;
    }
    ZorvUIManager::showHintAtCenter(QStringLiteral("删除主题失败"), 1.5, HintView::Failure);
    // Nothing touches the object after this call, so no test of self is needed. The dialog stays
    // open.
    if (auto *d = theDelegate())
        d->onDeleteTopicDone(this, false, QVariant());
}

void CreateOrModifyTopicController::onCancelClick()
{
    ZorvUIManager::hideModelViewController(this, true);
}

void CreateOrModifyTopicController::keyBoardWillShowNotificationCallback(const QRect &frameEnd)
{
    mKeyBoardHeight = frameEnd.height();
    // Set before the keyboard is fully up, so a restore still pending from an earlier hide sees it
    // and does nothing.
    mIsKeyBoardAppear = true;
}

void CreateOrModifyTopicController::keyBoardDidShowNotificationCallback()
{
    ZorvScrollView *panel = contentView();
    if (!panel || !isViewLoaded())
        return;
    // In a view 768 high, a keyboard of 352 puts its top at 416. A panel from 100 to 449 crosses
    // that line, so the inner area is cut to 316 less kInnerTop, and not below 0. The content size
    // stays, which makes the covered part scrollable.
    const int keyboardTop = view()->height() - int(mKeyBoardHeight);
    const QRect frame = panel->geometry();
    if (frame.y() + frame.height() > keyboardTop) {
        QRect inner = createContentView->geometry();
        inner.setHeight(qMax(0, keyboardTop - frame.y() - kInnerTop));
        createContentView->setGeometry(inner);
    }
    if (editingTextField && (editingTextField == question || editingTextField == answer))
        scrollFieldIntoView(editingTextField);
}

void CreateOrModifyTopicController::scrollFieldIntoView(ZorvTextInput *field)
{
    // Scrolls by the least amount that shows the whole field. With 256 visible and offset 0, the
    // question at 287 ends at 327, so the offset becomes 327 - 256 = 71. A field already in sight
    // causes no scroll.
    const QRect f = field->geometry(); // in the inner area's content
    const QPoint offset = createContentView->contentOffset();
    const int visibleHeight = createContentView->height();
    int y = offset.y();
    if (f.y() < y)
        y = f.y();
    else if (f.y() + f.height() > y + visibleHeight)
        y = f.y() + f.height() - visibleHeight;
    if (y != offset.y())
        createContentView->setContentOffset(QPoint(offset.x(), y), true);
}

void CreateOrModifyTopicController::keyBoardWillHideNotificationCallback()
{
    mIsKeyBoardAppear = false;
    // The restore is delayed because the keyboard may return at once when focus moves to another
    // field. With this as the context object, Qt drops the call if the dialog is destroyed first.
    QTimer::singleShot(ZorvTimeScale::scaledMs(kKeyboardSettleSeconds), this,
                       &CreateOrModifyTopicController::changeToNormalStatusTimer);
}

void CreateOrModifyTopicController::changeToNormalStatusTimer()
{
    if (mIsKeyBoardAppear)
        return;
    // Uses the frame of the current layout, so a type change made while the keyboard was up is
    // respected.
    createContentView->setGeometry(createContentViewFrame);
    createContentView->setContentOffset(QPoint(0, 0));
}
