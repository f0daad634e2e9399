#pragma once

#include <memory>

struct WfFile;

// A file of the start page's everyone-likes strip, shown as a picture without its information.
struct PopularItemData {
    PopularItemData() = default;
    explicit PopularItemData(const std::shared_ptr<WfFile> &file) : mWfFile(file) {}

    std::shared_ptr<WfFile> mWfFile;
};
