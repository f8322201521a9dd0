/*
 * Gives image loading tests a local server, a view, a placeholder and small one-colour PNGs, along
 * with helpers that look at each place a load leaves traces: the view, the tag store, the disk
 * cache and the requests received. A test usually calls serve, then loadEtagImage, then compares
 * those traces. The tag store outlives a test while the image cache is emptied before each one, so
 * tags have to be forgotten address by address.
 */
#pragma once

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/imageloading/ImageCache.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "src/events/RecordedTelemetry.hpp"
#include "src/events/TelemetryClients.hpp"
#include "src/Views/ImageLoading/UIImageViewEtag.hpp"
#include "src/storage/AppMMKVEngine.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"
#include "tools/local-service/EtagImageService.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

// The app-wide key-value store and the shared image cache are opened once per process, so the
// program keeps one data folder; each test starts with an empty image cache and no recorded events.
class EtagImageFixture : public ::testing::Test {
  protected:
    using Outcome = std::expected<UIKit::UIImagePtr, ImageLoading::ImageLoadingError>;

    void SetUp() override {
        // The folder is set before cache() is called, because the shared cache opened on first use
        // keeps its files under it.
        Foundation::FileLocations::setApplicationDataDirectory(dataFolder().path());
        TelemetryClients::setProductAnalytics(nullptr);
        TelemetryClients::setRealUserMonitoring(nullptr);
        RecordedTelemetry::clear();
        cache()->clearMemoryCache();
        ASSERT_TRUE(cache()->clearDiskCache());
    }
    // Work still queued for the main actor is handled while the server, the view and the
    // placeholder exist.
    void TearDown() override { Concurrency::MainActor::drain(); }

    static TemporaryFolder& dataFolder() {
        static TemporaryFolder folder;
        return folder;
    }
    static const std::shared_ptr<ImageLoading::ImageCache>& cache() {
        return ImageLoading::ImageCache::defaultCache();
    }

    Foundation::URL url(const std::string& path) const {
        return *Foundation::URL::fromString(server.baseUrl() + path);
    }

    static Foundation::Data pngOf(const UIKit::UIColor& color) {
        return Foundation::Data(UIKit::UIImage::filled({4, 4}, color)->pngData());
    }
    static std::string text(const Foundation::Data& data) { return std::string(data.view()); }
    // A missing image gives a default colour, so a comparison fails without dereferencing null.
    static UIKit::CGColor centreOf(const UIKit::UIImagePtr& image) {
        return image ? image->pixelColor(image->pixelWidth() / 2, image->pixelHeight() / 2)
                     : UIKit::CGColor{};
    }

    // The first call for a path within a test forgets its stored tag; later calls keep it. A test
    // can thus swap the body and tag of a path and still have the next load send the earlier tag.
    void serve(const std::string& path, const Foundation::Data& body, std::optional<std::string> etag,
               std::string etagHeaderName = "Etag") {
        // A port an earlier test used may come back: its tags are not this test's.
        if (served_.insert(path).second) forgetTag(url(path));
        images.serve(path, {text(body), "image/png", std::move(etag), std::move(etagHeaderName)});
    }

    // setEtagImage, run to its end.
    Outcome loadEtagImage(const std::shared_ptr<UIKit::UIImageView>& view, const Foundation::URL& address) {
        std::optional<Outcome> outcome;
        setEtagImage(view, address, placeholder, [&](Outcome result) { outcome = std::move(result); });
        // The placeholder has to be in the view as soon as the call returns, before the main actor
        // is run.
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_TRUE(Concurrency::MainActor::runUntil([&] { return outcome.has_value(); }));
        // Reached with no value only when the wait gave up; the caller then gets a failure in
        // place of an empty optional.
        return outcome.value_or(std::unexpected(ImageLoading::ImageLoadingError::make(
            ImageLoading::ImageLoadingError::Kind::cancelled, "the load did not end")));
    }

    static void forgetTag(const Foundation::URL& address) {
        AppMMKVEngine::shared().remove(etagCacheKey(address));
    }

    // The stored entity tag's raw bytes.
    static std::optional<std::string> storedTag(const Foundation::URL& address) {
        const auto bytes = AppMMKVEngine::shared().data(etagCacheKey(address));
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }

    // Gives the path whether or not the file exists, so tests can also check for its absence.
    static std::filesystem::path diskFile(const Foundation::URL& address) {
        return *cache()->diskStorage()->cacheFileURL(address.absoluteString());
    }
    static std::optional<std::string> diskBytes(const Foundation::URL& address) {
        auto data = Foundation::Data::contentsOfFile(diskFile(address));
        if (!data) return std::nullopt;
        return text(*data);
    }
    // A rewrite goes through a new file renamed into place: a new inode.
    static ino_t inodeOf(const std::filesystem::path& file) {
        struct stat info {};
        // 0 stands for a file that cannot be examined, so check for it before comparing two
        // results.
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    std::vector<std::string> ifNoneMatchSent(const std::string& path) const {
        std::vector<std::string> sent;
        for (const auto& request : server.requestsTo(path)) {
            sent.push_back(request.hasHeader("If-None-Match") ? request.header("If-None-Match") : "<none>");
        }
        return sent;
    }

    // Declared before images, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    LocalService::Server server;
    LocalService::EtagImageService images{server};
    UIKit::UIImagePtr placeholder = UIKit::UIImage::filled({1, 1}, UIKit::UIColor(0.5, 0.5, 0.5));
    std::shared_ptr<UIKit::UIImageView> view = UIKit::UIImageView::make();
    Foundation::Data redPng = pngOf(UIKit::UIColor(1, 0, 0));
    Foundation::Data bluePng = pngOf(UIKit::UIColor(0, 0, 1));
    Foundation::Data greenPng = pngOf(UIKit::UIColor(0, 1, 0));
    UIKit::CGColor red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};

  private:
    // Belongs to one fixture object, so it starts empty for each test.
    std::set<std::string> served_;
};
