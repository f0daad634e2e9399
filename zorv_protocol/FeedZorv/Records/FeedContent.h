#pragma once

#include <QString>
#include <memory>

// The base of the content objects of a news-feed entry.
struct FeedContent {
    virtual ~FeedContent() = default;
};
