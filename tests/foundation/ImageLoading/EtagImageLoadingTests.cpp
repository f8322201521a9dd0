/*
 * Follows setEtagImage through its conditional requests: a stored tag goes out as If-None-Match, a
 * 304 shows the bytes on disk, and a 200 replaces them. The rule behind most cases is that a tag
 * and the cached bytes for an address must belong together. The tests therefore compare the view,
 * the stored tag, the disk file and the headers sent after each step. Some answers go through the
 * fixture's serve; misbehaving or slow ones are routed on the server directly, and those must
 * forget old tags themselves.
 */
#include "tests/foundation/ImageLoading/EtagImageFixture.hpp"

namespace EtagImageLoadingTests {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST_F(EtagImageFixture, AFirstLoadAsksPlainlyStoresTheTagRawAndWritesTheDisk) {
    serve("/avatar.png", redPng, "\"v1\"");
    const auto address = url("/avatar.png");
    const auto shown = loadEtagImage(view, address);
    ASSERT_TRUE(shown) << shown.error().description();
    EXPECT_EQ(centreOf(view->image()), red);
    // With no tag stored there is nothing to compare against, so the request carries no condition.
    EXPECT_EQ(ifNoneMatchSent("/avatar.png"), std::vector<std::string>{"<none>"});
    // The tag's bytes as they are, not JSON text.
    EXPECT_EQ(storedTag(address), "\"v1\"");
    EXPECT_EQ(diskBytes(address), text(redPng));
    // Decoded images are not kept in memory.
    EXPECT_FALSE(cache()->memoryStorage()->isCached(address.absoluteString()));
}

TEST_F(EtagImageFixture, ConditionalLoadsShowTheCachedBytesOn304AndTakeTheNewImageOn200) {
    serve("/avatar.png", redPng, "\"v1\"");
    const auto address = url("/avatar.png");
    ASSERT_TRUE(loadEtagImage(view, address));
    const auto file = diskFile(address);
    // The inode tells a rewrite from a renewal: storing a file again gives a new one, while
    // touching its date does not.
    const auto firstWrite = inodeOf(file);
    ASSERT_NE(firstWrite, 0u);

    // 304: the cached bytes are shown, and the disk entry is only renewed, not written.
    fs::last_write_time(file, fs::file_time_type::clock::now() + 60s);
    ASSERT_TRUE(loadEtagImage(view, address));
    EXPECT_EQ(centreOf(view->image()), red);
    EXPECT_EQ(inodeOf(file), firstWrite);
    EXPECT_EQ(diskBytes(address), text(redPng));
    // The modification time was set just 60 seconds ahead; finding it more than six days ahead
    // shows that the 304 moved the entry's date forward.
    EXPECT_GT(fs::last_write_time(file) - fs::file_time_type::clock::now(), std::chrono::hours(24 * 6));
    EXPECT_EQ(storedTag(address), "\"v1\"");

    // 200 with a new tag: shown, the tag replaced, the disk written.
    serve("/avatar.png", bluePng, "\"v2\"");
    ASSERT_TRUE(loadEtagImage(view, address));
    EXPECT_EQ(centreOf(view->image()), blue);
    EXPECT_EQ(storedTag(address), "\"v2\"");
    EXPECT_EQ(diskBytes(address), text(bluePng));
    EXPECT_NE(inodeOf(file), firstWrite);

    // 200 without a tag: the stored tag stays.
    serve("/avatar.png", greenPng, std::nullopt);
    ASSERT_TRUE(loadEtagImage(view, address));
    EXPECT_EQ(centreOf(view->image()), green);
    EXPECT_EQ(storedTag(address), "\"v2\"");
    EXPECT_EQ(diskBytes(address), text(greenPng));

    // Each load sends the tag stored by the loads before it. The third still sends v1, since v2
    // only arrives in its answer, and the fourth sends v2.
    const std::vector<std::string> sent = {"<none>", "\"v1\"", "\"v1\"", "\"v2\""};
    EXPECT_EQ(ifNoneMatchSent("/avatar.png"), sent);
}

TEST_F(EtagImageFixture, ATagWhoseBytesLeftTheDiskSendsAPlainRequest) {
    serve("/avatar.png", redPng, "\"v1\"");
    const auto address = url("/avatar.png");
    ASSERT_TRUE(loadEtagImage(view, address));
    // Only the bytes go; the tag stays in the key-value store. Sending it now could bring a 304
    // with no image left to show, so the second request must be plain.
    ASSERT_TRUE(cache()->diskStorage()->remove(address.absoluteString()));

    ASSERT_TRUE(loadEtagImage(view, address));
    EXPECT_EQ(centreOf(view->image()), red);
    EXPECT_EQ(ifNoneMatchSent("/avatar.png"), (std::vector<std::string>{"<none>", "<none>"}));
    EXPECT_EQ(diskBytes(address), text(redPng));
}

TEST_F(EtagImageFixture, TheTagHeaderIsReadWhateverItsSpelling) {
    for (const std::string name : {"ETag", "etag", "Etag", "ETAG"}) {
        // A path of its own for each spelling keeps an earlier round's tag and file out of the
        // result. The tag's W/ prefix and quotes must be stored too.
        const std::string path = "/spelled-" + name + ".png";
        serve(path, redPng, "W/\"" + name + "\"", name);
        ASSERT_TRUE(loadEtagImage(view, url(path))) << name;
        EXPECT_EQ(storedTag(url(path)), "W/\"" + name + "\"") << name;
    }
}

TEST_F(EtagImageFixture, EachURLStringHasItsOwnTag) {
    serve("/avatar.png", redPng, "\"v1\"");
    const auto plain = url("/avatar.png");
    const auto withQuery = url("/avatar.png?size=2");
    // serve forgot the tag of the plain address only; the address with the query has its own key
    // in the store.
    forgetTag(withQuery);
    ASSERT_TRUE(loadEtagImage(view, plain));
    EXPECT_EQ(storedTag(plain), "\"v1\"");
    EXPECT_EQ(storedTag(withQuery), std::nullopt);

    ASSERT_TRUE(loadEtagImage(view, withQuery));
    // The server lists both addresses under one path, so these are the two first requests, neither
    // with a condition.
    EXPECT_EQ(ifNoneMatchSent("/avatar.png"), (std::vector<std::string>{"<none>", "<none>"}));
    EXPECT_EQ(storedTag(withQuery), "\"v1\"");
}

TEST_F(EtagImageFixture, BadAnswersLeaveThePlaceholderAndWriteNoImage) {
    struct Case {
        std::string path;
        LocalService::Response answer;
    };
    LocalService::Response notModified;
    notModified.status = 304;  // to a request that asked nothing: there are no bytes to show
    const std::vector<Case> cases = {
        {"/garbage.png", LocalService::Response::text("these bytes are no image", 200, "image/png")},
        {"/empty.png", LocalService::Response::text("", 200, "image/png")},
        {"/unexpected-304.png", notModified},
        {"/gone.png", LocalService::Response::text("", 404)},
        {"/failing.png", LocalService::Response::text("oops", 500)},
    };
    for (const auto& c : cases) {
        // These answers bypass serve, so a tag left by an earlier test on the same port has to be
        // dropped here.
        forgetTag(url(c.path));
        server.route("GET", c.path, [answer = c.answer](const LocalService::Request&) { return answer; });
        const auto outcome = loadEtagImage(view, url(c.path));
        EXPECT_FALSE(outcome) << c.path;
        EXPECT_EQ(view->image(), placeholder) << c.path;
        // The disk cache was emptied before the test, so a file here could only come from this bad
        // answer.
        EXPECT_FALSE(fs::exists(diskFile(url(c.path)))) << c.path;
    }
}

TEST_F(EtagImageFixture, TheDiskCacheStaysInItsFolderWhateverTheAddress) {
    const std::vector<std::string> paths = {"/../../../escape.png", "/a/%2e%2e/%2e%2e/b.png",
                                            "/..%2F..%2Fc.png", "/avatar.png?file=../../etc/passwd"};
    for (const auto& path : paths) {
        const auto address = url(path);
        forgetTag(address);
        // The fallback answers whichever path arrives, so the test does not depend on how dots and
        // escapes in the address are rewritten on the way.
        server.fallback([body = text(redPng)](const LocalService::Request&) {
            auto response = LocalService::Response::text(body, 200, "image/png");
            response.headers.emplace_back("Etag", "\"x\"");
            return response;
        });
        ASSERT_TRUE(loadEtagImage(view, address)) << path;
        EXPECT_EQ(diskBytes(address), text(redPng)) << path;
    }
    const auto folder = cache()->diskStorage()->directoryURL();
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dataFolder().path() / "Caches")) {
        if (!entry.is_regular_file()) continue;
        ++files;
        // The walk covers the whole Caches tree, so a file that landed in a subfolder or beside
        // the cache folder would be caught.
        EXPECT_EQ(entry.path().parent_path(), folder) << entry.path();
    }
    // Four addresses must give four files: fewer would mean that two share one entry.
    EXPECT_EQ(files, paths.size());
}

TEST_F(EtagImageFixture, ALaterAddressForTheSameViewWins) {
    serve("/new.png", bluePng, "\"new\"");
    forgetTag(url("/old.png"));
    server.route("GET", "/old.png", [body = text(redPng)](const LocalService::Request&) {
        auto response = LocalService::Response::text(body, 200, "image/png");
        response.headers.emplace_back("Etag", "\"old\"");
        // Holds the first answer back long enough for the second load to start and finish.
        response.delay = 1s;
        return response;
    });
    std::optional<Outcome> old;
    setEtagImage(view, url("/old.png"), placeholder, [&](Outcome result) { old = std::move(result); });
    // Waits until the old request has reached the server, so the new load overtakes one that is
    // truly under way.
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return server.requestsTo("/old.png").size() == 1; }));
    ASSERT_TRUE(loadEtagImage(view, url("/new.png")));
    ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return old.has_value(); }));
    // The overtaken load still calls its completion, with a failure, so its caller is not left
    // waiting.
    EXPECT_FALSE(*old);
    // 1.2 seconds outlasts the 1 second delay, so a late red image would have had time to replace
    // the blue one.
    Concurrency::MainActor::runFor(1200ms);
    EXPECT_EQ(centreOf(view->image()), blue);
}

}  // namespace

namespace {

// A fresh answer whose image never arrives (the transfer breaks, or the view moves on) must not
// leave its tag beside the older bytes: a later 304 would show the older image as the new one.
TEST_F(EtagImageFixture, ATagIsKeptOnlyWithTheImageItBelongsTo) {
    serve("/avatar.png", redPng, "\"v1\"");
    const auto address = url("/avatar.png");
    ASSERT_TRUE(loadEtagImage(view, address));

    // The headers promise v2, but only half of the body is sent before the connection is cut.
    const auto half = text(bluePng).substr(0, bluePng.count() / 2);
    server.route("GET", "/avatar.png", [half](const LocalService::Request&) {
        LocalService::Response broken;
        broken.streamed = true;
        broken.headers = {{"Content-Type", "image/png"}, {"Etag", "\"v2\""}};
        broken.chunks = {{half}};
        broken.abortAfterChunks = true;
        return broken;
    });
    EXPECT_FALSE(loadEtagImage(view, address));
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(storedTag(address), "\"v1\"");

    // The path was already served in this test, so the stored v1 is kept and goes out with the
    // next request.
    serve("/avatar.png", bluePng, "\"v2\"");
    ASSERT_TRUE(loadEtagImage(view, address));
    EXPECT_EQ(centreOf(view->image()), blue);
    EXPECT_EQ(storedTag(address), "\"v2\"");
    // The third request repeats v1, the tag of the red bytes still on disk, and so receives the
    // blue image in full. Had v2 been kept after the broken transfer, the server could have
    // answered 304 and red would have been shown.
    EXPECT_EQ(ifNoneMatchSent("/avatar.png"), (std::vector<std::string>{"<none>", "\"v1\"", "\"v1\""}));
}

}  // namespace

}  // namespace EtagImageLoadingTests
