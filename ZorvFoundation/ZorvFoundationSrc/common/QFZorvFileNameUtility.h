#pragma once

#include <QString>

// File type codes by extension, the kind tests built on them, the name check, random upload
// names and the news-feed short name. Class operations only; no state beyond the names handed out.
class QFZorvFileNameUtility
{
public:
    enum FileGroup {
        GroupNone = 0,
        GroupImage,
        GroupAudio,
        GroupVideo,
        GroupDocument,
        GroupArchive,
        GroupApplication,
    };

    struct TypeEntry {
        qint32 code;
        const char *extension;
        FileGroup group;
        bool previewable; // documents the service converts to page images
    };

    // The 49 known extensions, code order (code i is entry i - 1).
    static const TypeEntry *typeTable(int *count);

    // NO for a null or empty name, ".", "..", control characters (NUL included) and the nine
    // characters / \ : * ? " < > |.
    static bool checkFileNameLegeal(const QString &name);
    // 0 for a null name, no extension or an unknown one.
    static qint32 detectFileType(const QString &name);
    static FileGroup groupOfType(qint32 code);

    static bool isAudioFile(const QString &name);
    static bool isVedioFile(const QString &name);
    static bool isDocumentFile(const QString &name);
    static bool isImageFile(const QString &name);
    static bool isArchiveFile(const QString &name);
    static bool isAppFile(const QString &name);
    static bool isSupportedVedioFile(const QString &name);
    static bool isSupportedAudioFile(const QString &name);
    static bool isSupportedDocPreview(const QString &name);
    static bool isSupportedDocumentFile(const QString &name);
    static bool isSupportedImageFile(const QString &name);
    static bool isSupportedFile(const QString &name);

    // folder "/" date digits, a random number below 10000, "." extension; unique among existing
    // files and among every name this process has handed out.
    static QString createRandomFileName(const QString &folder, const QString &fileType);
    // 13 characters or more: first 4, "...", last 6. Shorter or null names unchanged.
    static QString filenameForNewsfeedDisplay(const QString &name);
};
