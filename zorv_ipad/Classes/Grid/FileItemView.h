#pragma once

#include "ItemView.h"
#include "QFDownloadRet.h"

#include <memory>

class ZorvButton;
class ZorvImageView;
class ZorvLabel;
struct File;

// The 229 x 191 grid tile of a file (thumbnail, name, size, extension badge) or of a folder (folder
// picture, name and count). A file's thumbnail is asked for only while its page is on screen.
class FileItemView : public ItemView
{
    Q_OBJECT
public:
    // Null for a null file.
    static FileItemView *create(const std::shared_ptr<File> &file, QWidget *parent = nullptr);
    ~FileItemView() override;

    void getThumbnail();
    void beginDownloadThumb();
    void cancelDownloadThumb();
    // The bundle image of a file name's type icon.
    static QString getExtImagePath(const QString &fileName);
    // The extension badge of a file name: its upper-cased extension when it is 1 to 8 letters or
    // digits and the program holds an image of that name, else null.
    static QString extensionBadgeName(const QString &fileName);
    void addPlayBtn();
    void viewDidAppear() override;
    void viewDidDisappear() override;

    std::shared_ptr<File> mFile() const { return mFileRecord; }
    ZorvImageView *mThumbnail() const { return mThumbnailView; }
    ZorvLabel *nameLabel() const { return mNameLabel; }
    ZorvLabel *countLabel() const { return mCountLabel; }
    ZorvLabel *sizeLabel() const { return mSizeLabel; }
    ZorvImageView *extensionBadge() const { return mExtBadge; }
    ZorvButton *playButton() const { return mPlayBtn; }

private:
    explicit FileItemView(const std::shared_ptr<File> &file, QWidget *parent);
    void downloadCompleted(const std::shared_ptr<QFDownloadRet> &ret);
    void showThumbnail(const QString &path);

    std::shared_ptr<File> mFileRecord;
    ZorvImageView *mThumbnailView = nullptr;
    ZorvLabel *mNameLabel = nullptr;
    ZorvLabel *mCountLabel = nullptr;
    ZorvLabel *mSizeLabel = nullptr;
    ZorvImageView *mExtBadge = nullptr;
    ZorvButton *mPlayBtn = nullptr;
    QString mRequested; // the thumbnail URL asked for and not answered yet
};
