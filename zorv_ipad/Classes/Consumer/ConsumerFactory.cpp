/*
 * Picks a viewer in two steps: a file name is mapped to a Kind, and create turns the Kind into a
 * new viewer object. A file item first passes through nameForFileItem, which may put another name
 * in place of its own. Kinds without a viewer of their own end in UnknowConsumer, so create does
 * not return null.
 */
#include "ConsumerFactory.h"

#include "DocConsumer.h"
#include "File.h"
#include "PhotoConsumer.h"
#include "QFZorvFileNameUtility.h"
#include "TxtConsumer.h"
#include "UnknowConsumer.h"

namespace {
constexpr qint32 kCollectedFromWebPage = 7;
constexpr qint32 kTxtType = 19;
} // namespace

QString ConsumerFactory::nameForFileItem(const File &file)
{
    return file.mUploadFromType == kCollectedFromWebPage ? QStringLiteral("video.mp4") : file.mName;
}

// The tests run in order and the first match wins. Only a document is looked at further, to
// separate plain text from the rest.
ConsumerFactory::Kind ConsumerFactory::kindForFilename(const QString &name)
{
    if (QFZorvFileNameUtility::isAudioFile(name))
        return Kind::Music;
    if (QFZorvFileNameUtility::isVedioFile(name))
        return Kind::Movie;
    if (QFZorvFileNameUtility::isImageFile(name))
        return Kind::Photo;
    if (QFZorvFileNameUtility::isArchiveFile(name))
        return Kind::Archive;
    if (QFZorvFileNameUtility::isDocumentFile(name))
        return QFZorvFileNameUtility::detectFileType(name) == kTxtType ? Kind::Txt : Kind::Doc;
    return Kind::Unknow;
}

FileConsumer *ConsumerFactory::create(Kind kind)
{
    switch (kind) {
    // The other viewers join here as they are built; until then their files open as other types.
    case Kind::Music:
    case Kind::Movie:
        break;
    case Kind::Photo:
        return new PhotoConsumer;
    case Kind::Archive:
        break;
    case Kind::Txt:
        return new TxtConsumer;
    case Kind::Doc:
        return new DocConsumer;
    case Kind::Unknow:
        break;
    }
    return new UnknowConsumer;
}

FileConsumer *ConsumerFactory::consumerForFilename(const QString &name)
{
    return create(kindForFilename(name));
}

FileConsumer *ConsumerFactory::consumerForFileItem(const std::shared_ptr<File> &file)
{
    // A null file is passed on as a null name, so the caller still gets a viewer.
    return consumerForFilename(file ? nameForFileItem(*file) : QString());
}
