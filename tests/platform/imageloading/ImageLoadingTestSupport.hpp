/*
 * Shared helpers for the image tests: they make small one-colour PNGs, read an image back by its
 * centre pixel, drive a task on the main loop and list the files under a folder. Tests compare
 * colours because a decoded image is a new object.
 */
#pragma once

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIImage.hpp"

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace ImageLoadingTests {

inline Foundation::Data pngOf(const UIKit::UIColor& color, int side = 4) {
    const double points = side;
    return Foundation::Data(UIKit::UIImage::filled({points, points}, color)->pngData());
}

inline std::string bodyOf(const Foundation::Data& data) {
    return std::string(data.view());
}

inline UIKit::CGColor centreOf(const UIKit::UIImagePtr& image) {
    // A null image gives a default colour instead of being dereferenced, so the calling test can
    // report it as a mismatch.
    if (!image) return {};
    return image->pixelColor(image->pixelWidth() / 2, image->pixelHeight() / 2);
}

inline const UIKit::CGColor red{1, 0, 0, 1};
inline const UIKit::CGColor blue{0, 0, 1, 1};

// Runs a task to its end on the main loop and gives its value.
template <class T>
T runOnMain(Concurrency::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    // The task is moved into the lambda and out again when it runs, so the lambda is good for one
    // call.
    auto handle = Concurrency::spawnOnMainActor([t = std::move(task)]() mutable { return std::move(t); });
    if (!Concurrency::runUntilFinished(handle, limit) || !handle.result()) {
        ADD_FAILURE() << "task did not finish";
        // Without a result there is no T to return, so the process stops here.
        std::abort();
    }
    return T(*handle.result());
}

// Every regular file below a folder, as paths.
inline std::set<std::filesystem::path> filesBelow(const std::filesystem::path& folder) {
    std::set<std::filesystem::path> files;
    // With an error code a missing folder yields the end iterator, and so an empty set, instead of
    // an exception.
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        if (it->is_regular_file()) files.insert(it->path());
    }
    return files;
}

}  // namespace ImageLoadingTests
