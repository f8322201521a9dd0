#include <gtest/gtest.h>

#include <boost/json/value.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/webkit/detail/Browser.hpp"
#include "src/Mermaid/MermaidService.hpp"
#include "tests/Mermaid/HostileDiagrams.hpp"
#include "tests/Mermaid/MermaidTestSupport.hpp"
#include "tests/support/ProtocolRelay.hpp"

namespace MermaidServiceTests {

namespace {

using namespace std::chrono_literals;
using Concurrency::MainActor;
using MermaidTest::CapturedEvents;

// On manual time: the browser's and the page's time limits (a load, a command, a reply) never
// decide a render here, however long a loaded machine takes; the waits are for the renders.
class MermaidServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MainActor::setManualTime(true);
        MermaidTest::resetScreenAndTheme();
        events_ = std::make_shared<CapturedEvents>();
        TelemetryClients::setProductAnalytics(events_);
        service_ = MermaidService::make();
    }
    void TearDown() override {
        TelemetryClients::setProductAnalytics(nullptr);
        service_.reset();
        MainActor::drain();
        MainActor::setManualTime(false);
    }

    MermaidService::Request request(std::int64_t mermaidId, std::string source, bool fence = true,
                                    bool streaming = false) {
        return MermaidService::Request{
            "session", 42, mermaidId, std::move(source), fence, streaming, received_.completion()};
    }

    MermaidGeneration generation(std::expected<MermaidGenerationOutput, MermaidGenerationError> result,
                                 MermaidTheme theme = MermaidTheme::dark) {
        return MermaidGeneration{MermaidGenerationParams{"session", 42, 3, "quoted source", false, nullptr},
                                 theme, UIKit::CGSize{852, 393}, std::move(result)};
    }

    // What passed between the app and a new browser while a new service rendered its first diagram.
    void relayFirstRender(std::vector<VtTest::ProtocolRelay::Passed>& passed) {
        ASSERT_TRUE(MermaidTest::browserStarts());
        auto& browser = WebKit::detail::Browser::shared();
        service_.reset();
        MainActor::drain();
        browser.shutdown();
        VtTest::ProtocolRelay relay;
        service_ = MermaidService::make();
        ASSERT_FALSE(service_->render(request(0, "graph LR; relayed --> drawn")));
        ASSERT_TRUE(received_.waitFor(1));
        ASSERT_TRUE(received_.generations[0].result) << received_.generations[0].result.error().description();
        passed = relay.passed();
        browser.shutdown();
    }

    std::shared_ptr<CapturedEvents> events_;
    std::shared_ptr<MermaidService> service_;
    MermaidTest::Received received_;
};

TEST_F(MermaidServiceTest, ACompletedRenderIsReportedAndCachedUnderTheCallersSourceBeforeTheCallerHearsOfIt) {
    const auto image = UIKit::UIImage::filled({4, 4}, UIKit::UIColor(0, 1, 0, 1));
    const MermaidCacheKey key("caller source", MermaidTheme::dark, {852, 393});
    bool cachedFirst = false;
    auto wrapped = MermaidService::completeGeneration(
        true, 42, 3, true, service_, "caller source",
        [&](const MermaidGeneration&) { cachedFirst = service_->cache[key].has_value(); });
    wrapped(generation(
        MermaidGenerationOutput::nonempty(image, Foundation::Data(image->pngData()), "quoted source")));
    EXPECT_TRUE(cachedFirst);
    EXPECT_EQ(service_->cache.dataCache.count(), 1u);
    const auto sent = events_->events("mermaid_preview_result");
    ASSERT_EQ(sent.size(), 1u);
    const auto& p = sent[0].properties;
    EXPECT_EQ(std::get<std::int64_t>(p.at("is_success")), 1);
    EXPECT_EQ(std::get<std::int64_t>(p.at("is_inline_mermaid")), 1);
    EXPECT_EQ(std::get<std::int64_t>(p.at("chat_message_id")), 42);
    EXPECT_EQ(std::get<std::int64_t>(p.at("mermaid_id")), 3);
    EXPECT_EQ(p.count("error_reason"), 0u);
    EXPECT_EQ(p.count("chat_session_id"), 1u);
}

TEST_F(MermaidServiceTest, OnlyFinalRenderFailuresAreRememberedAndEveryFailureIsReportedWithItsReason) {
    struct Case {
        MermaidGenerationError error;
        std::string reason;
        bool cached;
    };
    const std::vector<Case> cases{
        {MermaidGenerationError::renderFailed("Parse error"), "renderFail", true},
        {MermaidGenerationError::invokeFailed("abc + dark + graph TD; A-->B"),
         R"(invokeFailed(message: "abc + dark + graph TD; A-->B"))", false},
        {MermaidGenerationError::wip(), "wip", false},
        {MermaidGenerationError::base64ToImageError("iVBORw0KGgo"), R"(base64ToImageError(message: "iVBORw0KGgo"))",
         false},
        {MermaidGenerationError::unknownStatus("ok"), R"(unknownStatus("ok"))", false},
        {MermaidGenerationError::unknownFailedReason("ODD \"x\""), R"(unknownFailedReason("ODD \"x\""))", false},
        {MermaidGenerationError::missingMessageBody(), "missingMessageBody", false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto source = "source " + std::to_string(i);
        const MermaidCacheKey key(source, MermaidTheme::dark, {852, 393});
        MermaidService::completeGeneration(true, 42, 3, true, service_, source,
                                           nullptr)(generation(std::unexpected(cases[i].error)));
        const auto sent = events_->events("mermaid_preview_result");
        ASSERT_EQ(sent.size(), i + 1);
        EXPECT_EQ(std::get<std::int64_t>(sent.back().properties.at("is_success")), 0);
        EXPECT_EQ(std::get<std::string>(sent.back().properties.at("error_reason")), cases[i].reason);
        EXPECT_EQ(service_->cache[key].has_value(), cases[i].cached) << cases[i].reason;
    }
}

// A render whose page cannot be reached, also after a reload, fails with the page's error, the theme
// and the source; the report carries that text form whole.
TEST_F(MermaidServiceTest, AFailedRenderReportsTheTextFormOfItsError) {
    auto& browser = WebKit::detail::Browser::shared();
    browser.shutdown();
    Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey, "/nonexistent/browser");
    const std::string source = "flowchart TD\n  A[\"Ask\"] --> B";
    ASSERT_FALSE(service_->render(request(7, source)));
    const bool ended = received_.waitFor(1, 60s);
    Foundation::Settings::shared().set(WebKit::detail::Browser::executableSettingKey, std::nullopt);
    ASSERT_TRUE(ended);
    ASSERT_FALSE(received_.generations[0].result);
    const auto& error = received_.generations[0].result.error();
    EXPECT_EQ(error.kind(), MermaidGenerationError::Kind::invokeFailed);
    const auto sent = events_->events("mermaid_preview_result");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(sent[0].properties.at("is_success")), 0);
    const auto reason = std::get<std::string>(sent[0].properties.at("error_reason"));
    EXPECT_EQ(reason, error.description());
    EXPECT_TRUE(reason.starts_with("invokeFailed(message: \"")) << reason;
    EXPECT_TRUE(reason.ends_with(R"( + light + flowchart TD\n  A[\"Ask\"] --> B"))")) << reason;
}

TEST_F(MermaidServiceTest, TheReportAndTheCacheFlagsActAlone) {
    const MermaidCacheKey key("empty one", MermaidTheme::dark, {852, 393});
    MermaidService::completeGeneration(false, 42, 3, true, service_, "empty one",
                                       nullptr)(generation(MermaidGenerationOutput::empty()));
    EXPECT_TRUE(events_->events("mermaid_preview_result").empty());
    ASSERT_TRUE(service_->cache[key]);

    const MermaidCacheKey other("not cached", MermaidTheme::dark, {852, 393});
    MermaidService::completeGeneration(true, 42, 3, false, service_, "not cached",
                                       nullptr)(generation(MermaidGenerationOutput::empty()));
    EXPECT_EQ(events_->events("mermaid_preview_result").size(), 1u);
    EXPECT_EQ(
        std::get<std::int64_t>(events_->events("mermaid_preview_result")[0].properties.at("is_success")), 1);
    EXPECT_FALSE(service_->cache[other]);
}

TEST_F(MermaidServiceTest, AKnownDiagramIsAnsweredFromTheCacheWithoutARender) {
    const auto theme = currentMermaidTheme();
    const MermaidCacheKey key("graph TD; cached", theme, containerSize(currentMermaidOrientation()));
    service_->cache.storeError(MermaidGenerationError::renderFailed("no"), key);
    const auto known = service_->render(request(0, "graph TD; cached"));
    ASSERT_TRUE(known);
    ASSERT_FALSE(*known);
    EXPECT_TRUE(service_->taskPool->tasks().empty());
}

TEST_F(MermaidServiceTest, AStreamingDiagramIsRenderedWithoutRepairCacheOrReport) {
    ASSERT_FALSE(service_->render(request(0, "graph TD; A-->B", false, true)));
    ASSERT_FALSE(service_->render(request(1, "graph TD; C-->D", false, false)));
    const auto& tasks = *service_->taskPool->tasks().find("session");
    EXPECT_FALSE((*tasks.begin()->second.find(MermaidTaskPool::DiagramId{0, 0}))->canTryFix);
    ASSERT_TRUE(received_.waitFor(2));
    EXPECT_TRUE(events_->events("mermaid_preview_result").empty()) << "no closing fence, no report";
    const auto orientation = containerSize(currentMermaidOrientation());
    EXPECT_FALSE(service_->cache[MermaidCacheKey("graph TD; A-->B", currentMermaidTheme(), orientation)]);
    EXPECT_TRUE(service_->cache[MermaidCacheKey("graph TD; C-->D", currentMermaidTheme(), orientation)])
        << "a diagram cut off by the end of its message is cached";
}

// The fixtures render to images (written as snapshots); the broken one fails after its repair try.
// The generator page takes the same hostile diagrams: nothing runs, nothing is asked for outside,
// and each is followed by an ordinary diagram that still renders to an image.
TEST_F(MermaidServiceTest, HostileDiagramsRunNothingLoadNothingAndTheNextOneRenders) {
    const auto cases = MermaidTest::hostileDiagrams("http://127.0.0.1:9/hit");
    Foundation::LogCapture log;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        const auto id = static_cast<std::int64_t>(2 * i);
        ASSERT_FALSE(service_->render(request(id, cases[i].second)));
        ASSERT_TRUE(received_.waitFor(2 * i + 1)) << "the render never came back";
        ASSERT_FALSE(service_->render(request(id + 1, "flowchart LR\n  After" + std::to_string(i) + " --> Fine")));
        ASSERT_TRUE(received_.waitFor(2 * i + 2)) << "the next render never came back";
        const auto& next = received_.generations.back();
        ASSERT_TRUE(next.result) << next.result.error().description();
        ASSERT_TRUE(next.result->diagram());
    }
    EXPECT_FALSE(log.contains("refused a request")) << "a diagram asked for something outside";
    EXPECT_FALSE(log.contains("refused a navigation")) << "a diagram tried to leave the page";
    EXPECT_FALSE(log.contains("web view page:")) << "a script of a diagram threw";
}

TEST_F(MermaidServiceTest, FixtureDiagramsRenderToImages) {
    const std::vector<std::pair<std::string, std::string>> fixtures{
        {"flowchart",
         "flowchart TD\n  A[Question] --> B{Known?}\n  B -->|yes| C[Answer]\n  B -->|no| D[Search the web]\n "
         " D --> C"},
        {"sequence",
         "sequenceDiagram\n  participant U as User\n  participant A as Assistant\n  U->>A: Question\n  "
         "A-->>U: Streamed answer\n  U->>A: Follow-up"},
        {"class",
         "classDiagram\n  class Session {\n    +String id\n    +send(text)\n  }\n  class Message {\n    +Int "
         "id\n    +String role\n  }\n  Session \"1\" --> \"*\" Message"},
        {"state",
         "stateDiagram-v2\n  [*] --> Idle\n  Idle --> Streaming: send\n  Streaming --> Idle: finished\n  "
         "Streaming --> Failed: error\n  Failed --> [*]"},
        {"gantt",
         "gantt\n  title Release\n  dateFormat YYYY-MM-DD\n  section Build\n  Parser :a1, 2024-01-01, 10d\n  "
         "Views  :after a1, 8d\n  section Ship\n  Review :2024-01-20, 5d"},
        {"pie", "pie title Answers by kind\n  \"Text\" : 62\n  \"Code\" : 23\n  \"Diagrams\" : 15"},
        {"broken", "flowchart TD\n  A --> \n  --> B ]]"},
    };
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        ASSERT_FALSE(service_->render(request(static_cast<std::int64_t>(i), fixtures[i].second)));
    }
    ASSERT_TRUE(received_.waitFor(fixtures.size(), 180s)) << "renders never came back";
    const auto limit = maxGenerationSize(currentMermaidOrientation());
    const auto scale = UIKit::UIScreen::main().scale();
    for (const auto& g : received_.generations) {
        const auto& name = fixtures.at(static_cast<std::size_t>(g.params.mermaidId)).first;
        SCOPED_TRACE(name);
        if (name == "broken") {
            ASSERT_FALSE(g.result);
            EXPECT_EQ(g.result.error().kind(), MermaidGenerationError::Kind::renderFailed);
            continue;
        }
        ASSERT_TRUE(g.result) << g.result.error().description();
        const auto* diagram = g.result->diagram();
        ASSERT_TRUE(diagram);
        EXPECT_GT(diagram->image->pixelWidth(), 50);
        EXPECT_GT(diagram->image->pixelHeight(), 30);
        EXPECT_LE(diagram->image->pixelWidth(), limit.width * scale + 1);
        EXPECT_LE(diagram->image->pixelHeight(), limit.height * scale + 1);
        MermaidTest::writeSnapshot("mermaid-" + name, *diagram->image);
    }
    // The newest request was served first.
    EXPECT_EQ(received_.generations.front().params.mermaidId, static_cast<std::int64_t>(fixtures.size() - 1));
    const auto reports = events_->events("mermaid_preview_result");
    EXPECT_EQ(reports.size(), fixtures.size());
    // Everything is known now: a second request renders nothing.
    const auto again = service_->render(request(0, fixtures[0].second));
    ASSERT_TRUE(again && *again && again->value());
    const auto broken = service_->render(request(6, fixtures[6].second));
    ASSERT_TRUE(broken && !*broken);
}

TEST_F(MermaidServiceTest, AKilledBrowserIsStartedAgainAndTheNextDiagramRenders) {
    ASSERT_FALSE(service_->render(request(0, "graph LR; before --> kill")));
    ASSERT_TRUE(received_.waitFor(1));
    ASSERT_TRUE(received_.generations[0].result) << received_.generations[0].result.error().description();

    auto& browser = WebKit::detail::Browser::shared();
    const auto pid = browser.pid();
    ASSERT_TRUE(pid);
    ::kill(*pid, SIGKILL);
    ASSERT_TRUE(MainActor::runUntil([&] { return !browser.isRunning(); }, 30s));

    ASSERT_FALSE(service_->render(request(1, "graph LR; after --> restart")));
    ASSERT_TRUE(received_.waitFor(2));
    const auto& next = received_.generations[1];
    ASSERT_TRUE(next.result) << next.result.error().description();
    EXPECT_FALSE(next.result->isEmpty());
    EXPECT_TRUE(browser.isRunning());
    EXPECT_NE(browser.pid(), pid);
}

// The service that the first diagram makes starts the browser in that turn, not in a later one: the
// browser starts up while the rest of the diagram streams in.
TEST_F(MermaidServiceTest, ANewServiceStartsTheBrowserInTheTurnItIsMade) {
    ASSERT_TRUE(MermaidTest::browserStarts());
    auto& browser = WebKit::detail::Browser::shared();
    service_.reset();
    MainActor::drain();
    browser.shutdown();
    service_ = MermaidService::make();
    EXPECT_TRUE(browser.isRunning()) << "the browser waited for a later turn";
    ASSERT_FALSE(service_->render(request(0, "graph LR; made --> started")));
    ASSERT_TRUE(received_.waitFor(1));
    ASSERT_TRUE(received_.generations[0].result) << received_.generations[0].result.error().description();
}

// A new browser's first page does not wait for the tab it lives in: the browser attaches the app to
// the tab it opened with by itself, and the tab's set-up goes out as the browser tells of it, before any
// answer but the one to the app's first message.
TEST_F(MermaidServiceTest, TheGeneratorPageOfANewBrowserIsSetUpWithoutAskingForItsTab) {
    std::vector<VtTest::ProtocolRelay::Passed> passed;
    ASSERT_NO_FATAL_FAILURE(relayFirstRender(passed));
    std::vector<std::string> answered;  // the commands answered before the tab's set-up went out
    std::map<std::int64_t, std::string> sent;
    bool setUp = false;
    for (const auto& p : passed) {
        if (p.fromApp && !p.sessionId.empty()) {
            setUp = true;
            break;
        }
        if (p.fromApp)
            sent[p.id] = p.method;
        else if (p.id >= 0)
            answered.push_back(sent[p.id]);
    }
    ASSERT_TRUE(setUp) << "nothing was sent to the page's tab";
    EXPECT_LE(answered.size(), 1u) << "the set-up went out after answers to " << answered.size()
                                   << " commands, the first " << (answered.empty() ? "" : answered[0]);
    for (const auto& method : answered) EXPECT_EQ(method, "Target.setAutoAttach");
}

// The generator page is laid out at the size of its renders while it loads, so the first render's
// call goes out as soon as the page has loaded, without a change of size to wait for first.
TEST_F(MermaidServiceTest, TheFirstRenderOfANewPageCallsThePageWithoutResizingItFirst) {
    std::vector<VtTest::ProtocolRelay::Passed> passed;
    ASSERT_NO_FATAL_FAILURE(relayFirstRender(passed));
    bool loaded = false;
    bool called = false;
    for (const auto& p : passed) {
        if (!p.fromApp) continue;
        if (p.method == "Page.navigate") loaded = true;
        if (!loaded) continue;
        if (p.method == "Runtime.evaluate") {
            called = true;
            break;
        }
        EXPECT_NE(p.method, "Emulation.setDeviceMetricsOverride") << "the page was resized after its load";
    }
    EXPECT_TRUE(called) << "the page was never called";
}

// A new page sets the library up (its locked settings among it) while it waits for its first diagram,
// so that the first render does not.
TEST_F(MermaidServiceTest, TheGeneratorPageSetsTheLibraryUpBeforeItsFirstDiagram) {
    ASSERT_TRUE(MermaidTest::browserStarts());
    ASSERT_TRUE(MainActor::runUntil([&] { return !service_->renderer->webViews.empty(); }, 90s))
        << "the page never loaded";
    // Asked once the page has been idle.
    auto asked = Concurrency::spawnOnMainActor([page = service_->renderer->webViews.front()->inner] {
        return page->callAsyncJavaScript(
            "await new Promise((idle) => requestIdleCallback(idle));\n"
            "return mermaid.mermaidAPI.getConfig().secure.includes('htmlLabels');",
            {});
    });
    ASSERT_TRUE(Concurrency::runUntilFinished(asked));
    const auto& reply = *asked.result();
    ASSERT_TRUE(reply && reply->has_value()) << (reply ? "no value" : reply.error().description());
    EXPECT_EQ((*reply)->value(), boost::json::value(true))
        << "the library waits for the first diagram to be set up";
    ASSERT_FALSE(service_->render(request(0, "graph LR; set --> drawn")));
    ASSERT_TRUE(received_.waitFor(1));
    EXPECT_TRUE(received_.generations[0].result) << received_.generations[0].result.error().description();
}

// The files the build lists under a name (a kind of diagram, a layout) in the diagram pages' list.
std::vector<std::string> listedFiles(const std::string& name) {
    const auto list = Foundation::Bundle::main().path("MermaidFiles", "js");
    if (!list) return {};
    std::ifstream in(*list);
    const std::string entry = "\"" + name + "\": [";
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find(entry);
        if (at == std::string::npos) continue;
        std::vector<std::string> files;
        const auto end = line.find(']', at);
        for (auto open = line.find('"', at + entry.size()); open < end; open = line.find('"', open + 1)) {
            const auto close = line.find('"', open + 1);
            files.push_back(line.substr(open + 1, close - open - 1));
            open = close;
        }
        return files;
    }
    return {};
}

// Every file the library's entry loads with its static imports, beside it (the entry itself not among
// them), read from the files the page is given.
std::vector<std::string> coreFiles() {
    const auto entry = Foundation::Bundle::main().path("mermaid.esm.min", "mjs");
    if (!entry) return {};
    const auto root = entry->parent_path();
    std::vector<std::string> queue{entry->filename().string()};
    std::vector<std::string> seen;
    while (!queue.empty()) {
        const auto file = queue.front();
        queue.erase(queue.begin());
        if (std::ranges::find(seen, file) != seen.end()) continue;
        seen.push_back(file);
        std::ifstream in(root / file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto folder = std::filesystem::path(file).parent_path();
        for (const std::string keyword : {"from", "import"}) {
            for (auto at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
                auto quote = at + keyword.size();
                while (quote < text.size() && text[quote] == ' ') ++quote;
                if (text.compare(quote, 3, "\"./") != 0) continue;
                const auto end = text.find('"', quote + 1);
                const auto relative = text.substr(quote + 3, end - quote - 3);
                if (relative.ends_with(".mjs"))
                    queue.push_back((folder / relative).lexically_normal().string());
            }
        }
    }
    seen.erase(seen.begin());
    return seen;
}

// The generator page asks for every file of the library's core as it is read, not once the library's
// entry that imports them has come and been read: while the entry is held back, all of them are asked
// for.
TEST_F(MermaidServiceTest, TheGeneratorPageAsksForTheLibrarysCoreWithoutWaitingForItsEntry) {
    ASSERT_TRUE(MermaidTest::browserStarts());
    const auto core = coreFiles();
    ASSERT_GT(core.size(), 1u) << "the library's core is not there";
    auto& browser = WebKit::detail::Browser::shared();
    service_.reset();
    MainActor::drain();
    browser.shutdown();
    VtTest::ProtocolRelay relay;
    relay.holdFromApp([](const VtTest::ProtocolRelay::Passed& p) {
        return p.method == "Fetch.fulfillRequest" && p.url.ends_with("/mermaid.esm.min.mjs");
    });
    const auto askedFiles = [&] {
        std::vector<std::string> urls;
        for (const auto& p : relay.passed())
            if (!p.fromApp && p.method == "Fetch.requestPaused") urls.push_back(p.url);
        return urls;
    };
    const auto asked = [](const std::vector<std::string>& urls, const std::string& file) {
        return std::ranges::any_of(urls, [&](const std::string& url) { return url.ends_with("/" + file); });
    };
    service_ = MermaidService::make();
    ASSERT_FALSE(service_->render(request(0, "graph LR; core --> drawn")));
    ASSERT_TRUE(MainActor::runUntil([&] { return relay.holding(); }, 90s)) << "the page asked for no file";
    // Until every file has been asked for; the checks below tell which were not.
    MainActor::runUntil(
        [&] {
            const auto urls = askedFiles();
            return std::ranges::all_of(core, [&](const std::string& file) { return asked(urls, file); });
        },
        30s);
    const auto heldBack = askedFiles();
    relay.release();
    ASSERT_TRUE(received_.waitFor(1));
    ASSERT_TRUE(received_.generations[0].result) << received_.generations[0].result.error().description();
    for (const auto& file : core)
        EXPECT_TRUE(asked(heldBack, file)) << file << " was asked for only after the entry had been read";
    browser.shutdown();
}

// The first diagram of a kind asks for every file its kind and its layout load beyond the library's
// core at once: while the first of them is held back unread, the others are asked for too, and none
// comes later.
TEST_F(MermaidServiceTest, TheFirstDiagramOfAKindAsksForAllOfItsFilesAtOnce) {
    ASSERT_TRUE(MermaidTest::browserStarts());
    auto listed = listedFiles("flowchart-v2");
    ASSERT_FALSE(listed.empty()) << "the build lists no files of the kind";
    for (auto& file : listedFiles("dagre")) listed.push_back(std::move(file));
    const auto asked = [](const std::vector<std::string>& urls, const std::string& file) {
        return std::ranges::any_of(urls, [&](const std::string& url) { return url.ends_with("/" + file); });
    };
    auto& browser = WebKit::detail::Browser::shared();
    service_.reset();
    MainActor::drain();
    browser.shutdown();
    VtTest::ProtocolRelay relay;
    // The page's own files are asked for before its first call; the files asked for after it are the
    // diagram's. The answer to the first of these, and all the app sends after it, wait.
    relay.holdFromApp([called = false](const VtTest::ProtocolRelay::Passed& p) mutable {
        if (p.method == "Runtime.evaluate") called = true;
        return called && p.method == "Fetch.fulfillRequest";
    });
    const auto askedAfterCall = [&] {
        std::vector<std::string> files;
        bool called = false;
        for (const auto& p : relay.passed()) {
            if (p.fromApp && p.method == "Runtime.evaluate") called = true;
            if (called && !p.fromApp && p.method == "Fetch.requestPaused") files.push_back(p.url);
        }
        return files;
    };
    service_ = MermaidService::make();
    ASSERT_FALSE(service_->render(request(0, "flowchart TD\n  A[Asked] --> B{At once?}\n  B --> C[Drawn]")));
    ASSERT_TRUE(MainActor::runUntil([&] { return relay.holding(); }, 90s)) << "the diagram asked for no file";
    // Until every listed file has been asked for; the checks below tell which were not.
    MainActor::runUntil(
        [&] {
            const auto urls = askedAfterCall();
            return std::ranges::all_of(listed, [&](const std::string& file) { return asked(urls, file); });
        },
        30s);
    const auto heldBack = askedAfterCall();
    relay.release();
    ASSERT_TRUE(received_.waitFor(1));
    ASSERT_TRUE(received_.generations[0].result) << received_.generations[0].result.error().description();
    for (const auto& file : listed)
        EXPECT_TRUE(asked(heldBack, file))
            << "the page waited for " << heldBack.front() << " to ask for " << file;
    const auto later = askedAfterCall();
    for (std::size_t i = heldBack.size(); i < later.size(); ++i)
        ADD_FAILURE() << later[i] << " was asked for only after the files before it had been read";
    browser.shutdown();
}

// The diagram browser goes once it has been unused for a while, and the next diagram brings it back:
// the generator page loads again and the diagram renders.
TEST_F(MermaidServiceTest, AnUnusedBrowserIsEndedAndTheNextDiagramRendersInANewOne) {
    auto& browser = WebKit::detail::Browser::shared();
    browser.shutdown();
    MainActor::setManualTime(true);
    ASSERT_FALSE(service_->render(request(0, "graph LR; before --> rest")));
    ASSERT_TRUE(received_.waitFor(1));
    ASSERT_TRUE(received_.generations[0].result) << received_.generations[0].result.error().description();
    const auto pid = browser.pid();
    ASSERT_TRUE(pid);

    MainActor::advanceTime(
        3 * std::chrono::seconds(static_cast<int>(WebKit::detail::Browser::defaultIdleSeconds)));
    EXPECT_FALSE(browser.isRunning()) << "the unused browser was kept";

    ASSERT_FALSE(service_->render(request(1, "graph LR; after --> rest")));
    ASSERT_TRUE(received_.waitFor(2));
    const auto& next = received_.generations[1];
    ASSERT_TRUE(next.result) << next.result.error().description();
    EXPECT_FALSE(next.result->isEmpty());
    EXPECT_NE(browser.pid(), pid);
    browser.shutdown();
    MainActor::setManualTime(false);
}

}  // namespace

namespace {

TEST_F(MermaidServiceTest, TheDarkThemeRendersInItsOwnColoursUnderItsOwnKey) {
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::dark);
    const std::string source = "flowchart LR\n  A[Dark] --> B[Theme]";
    ASSERT_FALSE(service_->render(request(0, source)));
    ASSERT_TRUE(received_.waitFor(1));
    const auto& g = received_.generations[0];
    ASSERT_TRUE(g.result) << g.result.error().description();
    EXPECT_EQ(g.theme, MermaidTheme::dark);
    MermaidTest::writeSnapshot("mermaid-flowchart-dark", *g.result->diagram()->image);
    const auto size = containerSize(currentMermaidOrientation());
    EXPECT_TRUE(service_->cache[MermaidCacheKey(source, MermaidTheme::dark, size)]);
    EXPECT_FALSE(service_->cache[MermaidCacheKey(source, MermaidTheme::light, size)]);
    VTColorThemeStore::current().setAppColorScheme(VTColorTheme::light);
}

}  // namespace

}  // namespace MermaidServiceTests
