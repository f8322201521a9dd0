/*
 * Runs the image downloader against a local HTTP server and checks what comes back, which hooks
 * were asked and in what order. The fixture's server serves a small red PNG, a recording delegate
 * notes the calls made to it and can bend their answers, and a request modifier changes the
 * outgoing request. Downloads go through runOnMain, which drives the main loop until the task
 * ends; the cancellation test spawns its task itself so that it can stop it halfway. Failures are
 * expected as typed error values, not as exceptions.
 */
#include "platform/imageloading/AsyncRequestModifier.hpp"
#include "platform/imageloading/ImageDownloader.hpp"
#include "tests/platform/imageloading/ImageLoadingTestSupport.hpp"
#include "tools/local-service/Server.hpp"

#include <gtest/gtest.h>

#include <mutex>

namespace ImageDownloaderTests {

namespace {

using namespace ImageLoading;
using namespace ImageLoadingTests;
using Concurrency::MainActor;
using namespace std::chrono_literals;

// Notes every hook it is asked; its answers are set per test.
class RecordingDelegate final : public ImageDownloaderDelegate {
  public:
    Concurrency::Task<ResponseDisposition> didReceiveResponse(ImageDownloader&,
                                                              Net::HTTPURLResponse response) override {
        // The X-Served header goes into the note to show that the hook is given the response's
        // headers and not just its status.
        note("response " + std::to_string(response.statusCode) + " " +
             response.value("X-Served").value_or(""));
        co_return disposition;
    }
    bool isValidStatusCode(long code, ImageDownloader& downloader) override {
        note("status " + std::to_string(code));
        // Leaves the decision to the base class, so noting the call does not change which codes
        // are accepted.
        return ImageDownloaderDelegate::isValidStatusCode(code, downloader);
    }
    std::optional<Foundation::Data> didDownloadForURL(ImageDownloader&, const Foundation::Data& data,
                                                      const Foundation::URL& url) override {
        note("data " + std::to_string(data.count()) + " " + url.path());
        // Giving no value makes the download fail with dataModifyingFailed. With neither dropData
        // nor replacement set, the data passes through unchanged.
        if (dropData) return std::nullopt;
        return replacement ? replacement : data;
    }

    // Returns a copy made under the lock, so the caller can compare it while hooks may still be
    // adding notes.
    std::vector<std::string> calls() const {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

    ResponseDisposition disposition = ResponseDisposition::allow;
    bool dropData = false;
    std::optional<Foundation::Data> replacement;

  private:
    void note(std::string call) {
        const std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Hooks are not assumed to run on the test's thread, so calls_ is read and written under this
    // mutex. It is mutable because calls() is const.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// Adds a header and notes the task it is told about.
class HeaderModifier final : public AsyncRequestModifier {
  public:
    HeaderModifier() {
        // The callback holds a bare this, so the modifier has to outlive the download; the test
        // keeps it in a local shared_ptr.
        onDownloadTaskStarted = [this](std::optional<DownloadTask> task) {
            startedWith = task ? task->url().path() : "<none>";
        };
    }
    Concurrency::Task<Net::URLRequest> modified(Net::URLRequest request) override {
        ranOnMain = MainActor::isCurrent();
        auto changed = request;
        changed.headers.update("X-Image-Test", "modified");
        co_return changed;
    }
    std::string startedWith;
    // Starts as true, so the test's check for false can pass only if modified() has really run,
    // and run off the main actor.
    bool ranOnMain = true;
};

class ImageDownloaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fixture keeps its own handle to the delegate, through which tests set its answers
        // and read its notes.
        downloader->delegate = delegate;
        // The handler captures its own copy of the body, so it does not refer back to the fixture
        // when a request comes in.
        server.route("GET", "/red.png", [body = bodyOf(redPng)](const LocalService::Request&) {
            auto response = LocalService::Response::text(body, 200, "image/png");
            response.headers.emplace_back("X-Served", "red");
            return response;
        });
    }

    ImageDownloader::Result download(const std::string& path, ImageLoadOptions options = {}) {
        // fromString gives an optional that is dereferenced unchecked, so path has to form a valid
        // URL together with the base address.
        auto url = *Foundation::URL::fromString(server.baseUrl() + path);
        return runOnMain(downloader->downloadImage(url, options));
    }

    // Declared first and so destroyed last, after the fixture's handle to the downloader that
    // talks to it.
    LocalService::Server server;
    std::shared_ptr<ImageDownloader> downloader = std::make_shared<ImageDownloader>("test");
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    Foundation::Data redPng = pngOf(UIKit::UIColor(1, 0, 0));
};

TEST_F(ImageDownloaderTest, HooksRunInOrderAndTheDataHookGivesWhatIsProcessed) {
    const auto bluePng = pngOf(UIKit::UIColor(0, 0, 1));
    // The server sends red and the hook answers blue, so the colour of the result tells which
    // bytes were decoded.
    delegate->replacement = bluePng;
    ImageLoadOptions options;
    const auto modifier = std::make_shared<HeaderModifier>();
    options.requestModifier = modifier;

    const auto result = download("/red.png", options);
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(centreOf(result->image), blue);
    // originalData means the data as the hook returned it, not the bytes that came over the wire.
    EXPECT_EQ(result->originalData, bluePng);
    // The response head comes first, then the status check, then the data. The count is that of
    // the red file, because the hook is asked with what was received, before its replacement takes
    // effect.
    const std::vector<std::string> expected = {"response 200 red", "status 200",
                                               "data " + std::to_string(redPng.count()) + " /red.png"};
    EXPECT_EQ(delegate->calls(), expected);
    EXPECT_EQ(server.requestsTo("/red.png").at(0).header("X-Image-Test"), "modified");
    EXPECT_EQ(modifier->startedWith, "/red.png");
    EXPECT_FALSE(modifier->ranOnMain);
    EXPECT_EQ(downloader->name(), "test");
}

TEST_F(ImageDownloaderTest, FailuresAreTypedAndNamed) {
    server.route("GET", "/missing.png", [](const auto&) { return LocalService::Response::text("", 404); });
    server.route("GET", "/not-modified.png",
                 [](const auto&) { return LocalService::Response::text("", 304); });
    server.route("GET", "/garbage.png",
                 [](const auto&) { return LocalService::Response::text("garbage", 200); });
    using Kind = ImageLoadingError::Kind;
    // One failing download. arrange may be null, which leaves the delegate at its defaults;
    // statusCode is 0 where the failure is not about the status.
    struct Case {
        std::string path;
        std::function<void(RecordingDelegate&)> arrange;
        Kind kind;
        long statusCode;
    };
    // The garbage row answers 200, so it gets past the status check and fails when an image is
    // made of it. The last two rows fetch the good red file, which leaves the delegate as the
    // cause of the failure.
    const std::vector<Case> cases = {
        {"/missing.png", nullptr, Kind::invalidHTTPStatusCode, 404},
        // A 304 is a failure for a downloader whose delegate does not expect one.
        {"/not-modified.png", nullptr, Kind::invalidHTTPStatusCode, 304},
        {"/garbage.png", nullptr, Kind::processingFailed, 0},
        {"/red.png", [](RecordingDelegate& d) { d.dropData = true; }, Kind::dataModifyingFailed, 0},
        {"/red.png",
         [](RecordingDelegate& d) { d.disposition = ImageDownloaderDelegate::ResponseDisposition::cancel; },
         Kind::responseCancelled, 0},
    };
    for (const auto& c : cases) {
        // A new delegate for each row, so that dropData or a cancel disposition set by one row
        // does not carry over into the next.
        delegate = std::make_shared<RecordingDelegate>();
        downloader->delegate = delegate;
        if (c.arrange) c.arrange(*delegate);
        const auto result = download(c.path);
        ASSERT_FALSE(result) << c.path;
        EXPECT_EQ(result.error().kind, c.kind) << c.path << ": " << result.error().description();
        EXPECT_EQ(result.error().statusCode, c.statusCode) << c.path;
    }

    // Nothing listens there any more (and no pooled connection leads there).
    LocalService::Server gone;
    // The port is noted while the server is running and used after it has stopped, which gives an
    // address that refuses connections without guessing a number.
    const auto port = gone.port();
    gone.stop();
    const auto refused = runOnMain(downloader->downloadImage(
        *Foundation::URL::fromString("http://127.0.0.1:" + std::to_string(port) + "/x"), {}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, Kind::requestFailed);
    // A failure to connect still carries the request, so a caller can tell what was being asked
    // for.
    EXPECT_TRUE(refused.error().request.has_value());
}

TEST_F(ImageDownloaderTest, WithoutADelegateTheDefaultHooksRun) {
    downloader->delegate.reset();
    const auto result = download("/red.png");
    ASSERT_TRUE(result);
    EXPECT_EQ(centreOf(result->image), red);
    EXPECT_EQ(result->originalData, redPng);
}

TEST_F(ImageDownloaderTest, CancellingTheLoadCancelsTheRequest) {
    server.route("GET", "/slow.png", [body = bodyOf(redPng)](const auto&) {
        auto response = LocalService::Response::text(body, 200, "image/png");
        // Far longer than the rest of the test needs, so the response is still outstanding when
        // the task is cancelled.
        response.delay = 10s;
        return response;
    });
    auto url = *Foundation::URL::fromString(server.baseUrl() + "/slow.png");
    auto handle = Concurrency::spawnOnMainActor([this, url]() { return downloader->downloadImage(url, {}); });
    // Waits until the server has seen the request. Cancelling sooner could end the task before
    // anything was sent, and would not show that a running request is cancelled.
    ASSERT_TRUE(MainActor::runUntil([&] { return server.requestsTo("/slow.png").size() == 1; }));
    handle.cancel();
    ASSERT_TRUE(Concurrency::runUntilFinished(handle));
    // A cancelled task still finishes with a result: handle.result() is set and holds an error of
    // kind cancelled.
    ASSERT_FALSE(*handle.result());
    EXPECT_EQ(handle.result()->error().kind, ImageLoadingError::Kind::cancelled);
}

}  // namespace

}  // namespace ImageDownloaderTests
