/*
 * Wraps a file pointer as the identifier a diffable data source compares and hashes; a null
 * pointer is what marks the retry button.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "src/models/AppModels/File.hpp"

// An item of an attachment strip: a file (by identity) or the retry button.
struct FilesCollectionItem {
    enum class Section { main };

    std::shared_ptr<AppModels::MessageParts::File> file;

    static FilesCollectionItem retry() { return {}; }
    static FilesCollectionItem of(std::shared_ptr<AppModels::MessageParts::File> file) {
        return {std::move(file)};
    }
    bool isRetry() const { return file == nullptr; }

    // Compares pointers, so two File objects with equal contents are still two items.
    friend bool operator==(const FilesCollectionItem& a, const FilesCollectionItem& b) {
        return a.file == b.file;
    }
};

template <>
struct std::hash<FilesCollectionItem> {
    // Must agree with operator==: retry items hash to 1, and files hash by address.
    std::size_t operator()(const FilesCollectionItem& item) const noexcept {
        if (item.isRetry()) return 1;
        return std::hash<std::size_t>{}(0) ^ (std::hash<const void*>{}(item.file.get()) << 1);
    }
};
