#pragma once

#include "FilePreviewHost.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class UserPortraitView;
class WrapAnywhereLabel;
class ZorvButton;
class ZorvImageView;
struct File;

// The upper part of the file page's left column: type and size, age, description, the owner with
// the topic that holds the file, the like and save counts, and where the file came from.
class FileInfoView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kMaxDescHeight = 78;

    explicit FileInfoView(const QRect &frame, QWidget *parent = nullptr);
    ~FileInfoView() override;

    void setFileInfo(const std::shared_ptr<File> &file);
    void setUserName(const QString &name);
    void setTopicName(const QString &name);
    void setLikeCount(qint32 count);
    void setSaveCount(qint32 count);
    void setLikeCount(qint32 likes, qint32 saves);
    void setUserImageWithPath(const QString &path, const QString &userId);
    void setFromString(const QString &text);
    void emptyAllInfo();
    void setInfoWithFilePath(const QString &path, const QString &desc, const QString &userName, const QString &source);

    FilePreviewHost *controller() const { return mController.get(); }
    void setController(FilePreviewHost *host) { mController.reset(host); }
    qint32 saveNo() const { return mSaveNo; }
    void setSaveNo(qint32 n) { mSaveNo = n; }

    void topicAct();
    void tapUserNameLabel();
    void onTapFromLabel();

    static QString cutString(const QString &s, qint32 length);
    static QString getFolderNameFromPath(const QString &path);
    // The source line's text for a record.
    static QString sourceText(const File &file);
    // The extension as the type label shows it.
    static QString typeText(const QString &name);

    QLabel *fileTypeLabel() const { return mFileTypeLabel; }
    WrapAnywhereLabel *fileDescLabel() const { return mFileDescLabel; }
    QLabel *userNameLabel() const { return mUserNameLabel; }
    QLabel *txtLabel() const { return mTxtLabel; }
    QLabel *timeLabel() const { return mTimeLabel; }
    QLabel *fromLabel() const { return mFromLabel; }
    QLabel *likeLabel() const { return mLikeLabel; }
    QLabel *saveLabel() const { return mSaveLabel; }
    QLabel *staticFromLabel() const { return mStaticFromLabel; }
    UserPortraitView *userImageView() const { return mUserImageView; }
    ZorvButton *topicButton() const { return mTopicButton; }
    QWidget *userAndTopicSubview() const { return mUserAndTopicSubview; }
    QPushButton *fromButton() const { return mFromButton; }

private:
    // The file the taps act on: the viewer's current file, else the page's own.
    std::shared_ptr<File> currentFile() const;
    void openTopic(const QString &userId, const QString &nodeId, const QString &name);

    QLabel *mFileTypeLabel;
    WrapAnywhereLabel *mFileDescLabel;
    QLabel *mUserNameLabel;
    QLabel *mTxtLabel;
    QLabel *mTimeLabel;
    QLabel *mFromLabel;
    QLabel *mLikeLabel;
    QLabel *mSaveLabel;
    QLabel *mStaticFromLabel;
    UserPortraitView *mUserImageView;
    ZorvButton *mTopicButton;
    QWidget *mUserAndTopicSubview;
    QPushButton *mFromButton;
    ObserverRef<FilePreviewHost> mController;
    qint32 mSaveNo = 0;
    double mUserAndTopicSubviewY = 68;
};
