#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class ServiceModel;
class StandInServer;

// Previews and media of the model's files: the conversion service's answer ("/conversion/geturl":
// a document's page count and page address, or an archive's entry list), the converted page
// images, the audio detail, the streaming answers of the XML interface ("playvod_req",
// "playmusic_req") and the streams they point at. Page and stream addresses carry a key bound to
// the user who asked; they serve only while that user may see the file.
class ModelPreviewRoutes
{
public:
    static constexpr int kPageWidth = 620;
    static constexpr int kPageHeight = 877;

    static void install(ServiceModel &model, StandInServer &server);

    // The text shown on each page of a PDF made of simple text objects; empty when the bytes are
    // no such PDF.
    static QStringList pdfPages(const QByteArray &pdf);
    // A page image: the page's words as lines of bars, its number drawn at the foot.
    static QImage drawPage(const QString &text, int page, int pages);
};
