#pragma once

#include "CompoundedListingSubView.h"
#include "FeedZorvListeners.h"
#include "QFDownloadRet.h"
#include "ZorvAlertView.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <memory>

#include "ZorvActivityIndicatorView.h"
class ZorvImageView;
class ZorvLabel;
struct WfFile;

// The waterfall tile of one file: picture (thumbnail or type icon), name, description, uploader,
// topic and a bottom line telling when and from where the file came, in one of three arrangements
// by the frame's image style: a single (0), a standing pair (5) or a lying pair (7).
class CompoundedListingFileView : public CompoundedListingSubView, public ZorvAlertViewDelegate, public FileListener
{
    Q_OBJECT
public:
    CompoundedListingFileView(const std::shared_ptr<ModelFrameInfo> &info, const std::shared_ptr<WfFile> &file,
                              QWidget *parent = nullptr);
    ~CompoundedListingFileView() override;

    void initImagePos();
    void initView() override;
    void updateViewInfo();
    void showFileImage();
    void showUploadFrom();
    void initViewFrame(qint32 style);

    void onDetailInfo();
    void onGotoUpUser();
    void onGotoUpTopic();
    void onGotoSaveSourceTopic();
    void onGotoWebBrowser();

    void alertViewClickedButtonAtIndex(ZorvAlertView *alert, int buttonIndex) override;
    void delLikeRet(qint32 retCode, qint32 userLikeCount, qint32 fileLikeCount, void *userData) override;

    bool gotoFileDetailEnabled() const { return mGotoFileDetailEnabled; }
    void setGotoFileDetailEnabled(bool on) { mGotoFileDetailEnabled = on; }
    bool gotoUserEnabled() const { return mGotoUserEnabled; }
    void setGotoUserEnabled(bool on) { mGotoUserEnabled = on; }
    bool gotoTopicEnabled() const { return mGotoTopicEnabled; }
    void setGotoTopicEnabled(bool on) { mGotoTopicEnabled = on; }
    bool gotoFromTopicEnabled() const { return mGotoFromTopicEnabled; }
    void setGotoFromTopicEnabled(bool on) { mGotoFromTopicEnabled = on; }
    bool statOpen() const { return mStatOpen; }
    void setStatOpen(bool on) { mStatOpen = on; }

    std::shared_ptr<WfFile> fileInfo() const { return mFileInfo; }
    QWidget *fileImageBkg() const { return mFileImageBkg; }
    ZorvImageView *fileImage() const { return mFileImage; }
    ZorvLabel *fileNameLabel() const { return mFileNameLabel; }
    ZorvLabel *fileDesLabel() const { return mFileDesLabel; }
    ZorvImageView *userLogoImage() const { return mUserLogoImage; }
    ZorvLabel *userNameLabel() const { return mUserNameLabel; }
    ZorvLabel *userUpStaticLabel() const { return mUserUpStaticLabel; }
    ZorvLabel *topicNameLabel() const { return mTopicNameLabel; }
    ZorvLabel *upSourceLabel() const { return mUpSourceLabel; }
    ZorvLabel *fileTypeField() const { return mFileTypeField; }
    ZorvLabel *fileSizeField() const { return mFileSizeField; }
    QWidget *playBadge() const { return mPlayBadge; }
    // The source topic's name and "转存" of a copy saved from an existing topic.
    ZorvLabel *fromTopicLabel() const { return mFromTopicLabel; }
    ZorvLabel *savedStaticLabel() const { return mSavedStaticLabel; }
    ZorvActivityIndicatorView *imageLoadingActivity() const { return mImageLoadingActivity; }
    ZorvAlertView *alert() const { return mAlert; }
    QSizeF needFileImageSize() const { return mNeedFileImageSize; }

    QRectF fileImageFrame, fileNameFrame, fileDesFrame, userLogoFrame, userNameFrame, userUpStaticFrame,
        topicNameFrame, upSourceFrame;

    // Whether the screen on top is the favourites room, and whose it is.
    static bool topIsFavoriteRoom(QString *roomUserId = nullptr);
    // The source text of an upload code.
    static QString uploadSourceText(qint32 uploadFromType);
    // The type icon of a file name.
    static QString typeIconName(const QString &fileName);
    // Makes the font engines of the tile's text sizes, with their Chinese fallback: the first tile
    // built does not wait for them.
    static void prepareFonts();

private:
    void downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret);
    void getLogoNotification(const QVariant &object);
    void showPicture(const QString &path);
    // The picture fills the picture area, cut to its shape.
    void fillPictureArea();
    void stopSpinner();
    bool oneTouch() const { return touchCount() <= 1; }
    void removeFromPage();

    std::shared_ptr<WfFile> mFileInfo;
    QWidget *mFileImageBkg = nullptr;
    ZorvImageView *mFileImage = nullptr;
    ZorvLabel *mFileNameLabel = nullptr;
    ZorvLabel *mFileDesLabel = nullptr;
    ZorvImageView *mUserLogoImage = nullptr;
    ZorvLabel *mUserNameLabel = nullptr;
    ZorvLabel *mUserUpStaticLabel = nullptr;
    ZorvLabel *mTopicNameLabel = nullptr;
    ZorvLabel *mUpSourceLabel = nullptr;
    ZorvLabel *mFileTypeField = nullptr;
    ZorvLabel *mFileSizeField = nullptr;
    QWidget *mPlayBadge = nullptr;
    ZorvLabel *mFromTopicLabel = nullptr;
    ZorvLabel *mSavedStaticLabel = nullptr;
    QPointer<ZorvActivityIndicatorView> mImageLoadingActivity;
    QPointer<ZorvAlertView> mAlert;
    QSizeF mNeedFileImageSize;
    QString mRequestedThumb; // the sized URL asked of the download centre, withdrawn when the tile goes
    bool mGotoFileDetailEnabled = true;
    bool mGotoUserEnabled = true;
    bool mGotoTopicEnabled = true;
    bool mGotoFromTopicEnabled = true;
    bool mStatOpen = false;
};
