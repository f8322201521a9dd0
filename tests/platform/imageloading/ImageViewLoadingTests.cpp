/*
 * Loads images into image views from a local server and checks what the view shows, how the
 * completion ends and what the cache keeps. Each load passes through setImage with the fixture's
 * placeholder and options, whose target is a cache of its own in a temporary folder. load() starts
 * the work and returns a shared slot, and ended() then runs the main loop until the completion has
 * filled that slot. In between, a test can look at the view or start another load on it.
 */
#include "platform/imageloading/ImageCache.hpp"
#include "platform/imageloading/ImageViewLoading.hpp"
#include "tests/platform/imageloading/ImageLoadingTestSupport.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"
#include "tools/local-service/Server.hpp"

#include <gtest/gtest.h>

namespace ImageViewLoadingTests {

namespace {

using namespace ImageLoading;
using namespace ImageLoadingTests;
using Concurrency::MainActor;
using namespace std::chrono_literals;
using Outcome = std::expected<UIKit::UIImagePtr, ImageLoadingError>;

class ImageViewLoadingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        serveImage("/red.png", pngOf(UIKit::UIColor(1, 0, 0)));
        serveImage("/blue.png", pngOf(UIKit::UIColor(0, 0, 1)));
        serveImage("/garbage.png", Foundation::Data::fromString("not an image"));
        // The delay leaves time to give the view another source while this request is still
        // waiting.
        serveImage("/slow-red.png", pngOf(UIKit::UIColor(1, 0, 0)), 1500ms);
        // Points the loads at the fixture's own cache, so request counts and isCached checks
        // depend on this test alone.
        options.targetCache = cache;
    }

    void serveImage(const std::string& path, const Foundation::Data& bytes,
                    std::chrono::milliseconds delay = {}) {
        server.route("GET", path, [body = bodyOf(bytes), delay](const LocalService::Request&) {
            auto response = LocalService::Response::text(body, 200, "image/png");
            response.delay = delay;
            return response;
        });
    }

    ImageResource resource(const std::string& path) {
        return ImageResource(*Foundation::URL::fromString(server.baseUrl() + path));
    }

    // Starts a load and gives the slot its completion fills.
    std::shared_ptr<std::optional<Outcome>> load(const std::shared_ptr<UIKit::UIImageView>& view,
                                                 std::optional<ImageResource> source,
                                                 ImageLoadOptions loadOptions) {
        // Owned by both the caller and the completion, so a completion that comes after the caller
        // has let go still writes to live memory.
        auto outcome = std::make_shared<std::optional<Outcome>>();
        setImage(view, std::move(source), placeholder, std::move(loadOptions), [outcome](Outcome result) {
            EXPECT_TRUE(MainActor::isCurrent());
            EXPECT_FALSE(outcome->has_value()) << "completion called twice";
            *outcome = std::move(result);
        });
        return outcome;
    }

    // False means that the wait gave up, so callers assert on it before they read the slot.
    static bool ended(const std::shared_ptr<std::optional<Outcome>>& outcome) {
        return MainActor::runUntil([&] { return outcome->has_value(); });
    }

    LocalService::Server server;
    TemporaryFolder folder;
    std::shared_ptr<ImageCache> cache = std::make_shared<ImageCache>(
        std::make_shared<MemoryStorage>(),
        std::make_shared<DiskStorage>(DiskStorage::Config{folder.path() / "cache"}));
    ImageLoadOptions options;
    UIKit::UIImagePtr placeholder = UIKit::UIImage::filled({1, 1}, UIKit::UIColor(0, 1, 0));
    std::shared_ptr<UIKit::UIImageView> view = UIKit::UIImageView::make();
};

TEST_F(ImageViewLoadingTest, ThePlaceholderShowsAtOnceAndStaysWhenTheLoadFails) {
    auto shown = load(view, resource("/red.png"), options);
    // Checked before the main loop has run, so the placeholder must have been set within the
    // setImage call itself.
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(ended(shown));
    // The first star follows the shared pointer and the second opens the optional; the expected
    // inside then tells success from failure.
    ASSERT_TRUE(**shown);
    EXPECT_EQ(centreOf(view->image()), red);
    EXPECT_TRUE(cache->diskStorage()->isCached(resource("/red.png").cacheKey));

    struct Case {
        std::optional<std::string> path;
        ImageLoadingError::Kind kind;
    };
    // The red image is still showing when the first case starts, so finding the placeholder
    // afterwards proves that it was set again. The second path has no route on the server, and the
    // third case gives no source at all.
    for (const auto& c : {Case{"/garbage.png", ImageLoadingError::Kind::processingFailed},
                          Case{"/nothing-here.png", ImageLoadingError::Kind::invalidHTTPStatusCode},
                          Case{std::nullopt, ImageLoadingError::Kind::emptySource}}) {
        auto failed = load(view, c.path ? std::optional(resource(*c.path)) : std::nullopt, options);
        ASSERT_TRUE(ended(failed));
        ASSERT_FALSE(**failed);
        EXPECT_EQ((*failed)->error().kind, c.kind) << c.path.value_or("<none>");
        EXPECT_EQ(view->image(), placeholder) << c.path.value_or("<none>");
    }
}

TEST_F(ImageViewLoadingTest, AViewGivenAnotherSourceShowsOnlyTheLaterOne) {
    auto slow = load(view, resource("/slow-red.png"), options);
    // The slow request has to be under way before the view gets its second source; otherwise no
    // answer would be pending that could overwrite the blue image.
    ASSERT_TRUE(MainActor::runUntil([&] { return server.requestsTo("/slow-red.png").size() == 1; }));
    auto fast = load(view, resource("/blue.png"), options);
    ASSERT_TRUE(ended(fast));
    // The replaced load is not dropped silently: its completion runs too, with notCurrentSource.
    ASSERT_TRUE(ended(slow));
    ASSERT_FALSE(**slow);
    EXPECT_EQ((*slow)->error().kind, ImageLoadingError::Kind::notCurrentSource);
    EXPECT_EQ(centreOf(view->image()), blue);
    // Nothing of the first load lands later.
    MainActor::runFor(1700ms);
    // 1700 ms is longer than the slow route's 1500 ms delay, so a response still on its way would
    // have arrived by now.
    EXPECT_EQ(centreOf(view->image()), blue);
    // The abandoned image did not reach the disk either.
    EXPECT_FALSE(cache->diskStorage()->isCached(resource("/slow-red.png").cacheKey));

    // Another view is not affected by this one's loads.
    auto other = UIKit::UIImageView::make();
    auto first = load(other, resource("/red.png"), options);
    auto second = load(view, resource("/blue.png"), options);
    ASSERT_TRUE(ended(first));
    ASSERT_TRUE(ended(second));
    // Both loads were in flight together, yet neither replaced the other, since "current source"
    // is kept for each view.
    EXPECT_EQ(centreOf(other->image()), red);
}

TEST_F(ImageViewLoadingTest, TheCacheAnswersUnlessARefreshIsForced) {
    ASSERT_TRUE(ended(load(view, resource("/red.png"), options)));
    // A second view, so its red image cannot be left over from the first load.
    auto again = UIKit::UIImageView::make();
    auto cached = load(again, resource("/red.png"), options);
    ASSERT_TRUE(ended(cached));
    EXPECT_EQ(centreOf(again->image()), red);
    // Still one request, the one made by the first view, so this load was answered from the cache.
    EXPECT_EQ(server.requestsTo("/red.png").size(), 1u);

    // From disk when memory has let it go.
    cache->clearMemoryCache();
    ASSERT_TRUE(ended(load(again, resource("/red.png"), options)));
    EXPECT_EQ(centreOf(again->image()), red);
    EXPECT_EQ(server.requestsTo("/red.png").size(), 1u);

    // A copy, so the fixture's options stay as they were.
    auto refreshing = options;
    refreshing.forceRefresh = true;
    ASSERT_TRUE(ended(load(again, resource("/red.png"), refreshing)));
    // By now the cache could have answered, so the second request is due to forceRefresh.
    EXPECT_EQ(server.requestsTo("/red.png").size(), 2u);
}

}  // namespace

}  // namespace ImageViewLoadingTests
