#pragma once

#include <QString>
#include <memory>

class FileConsumer;
struct File;

// Chooses the viewer of a file by its name. Class operations only.
class ConsumerFactory
{
public:
    enum class Kind { Music, Movie, Photo, Archive, Txt, Doc, Unknow };

    ConsumerFactory() = delete;

    // A new viewer, owned by the caller.
    static FileConsumer *consumerForFileItem(const std::shared_ptr<File> &file);
    static FileConsumer *consumerForFilename(const QString &name);

    // The name tested for a file: a file collected from a web page plays as a video.
    static QString nameForFileItem(const File &file);
    static Kind kindForFilename(const QString &name);
    static FileConsumer *create(Kind kind);
};
