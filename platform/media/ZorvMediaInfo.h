#pragma once

#include <QImage>
#include <QUrl>
#include <memory>

// What the camera gives for one shot: a photo with its picture, or a movie with the address of the
// recorded file. Shared by pointer, so lists that hold the same shot hold the same object.
struct ZorvMediaInfo {
    enum class MediaType { Image, Movie, Other };

    MediaType mediaType = MediaType::Other;
    QImage originalImage; // photos only
    QUrl mediaURL;        // movies only
};

using ZorvMediaInfoRef = std::shared_ptr<ZorvMediaInfo>;
