#include "platform/combine/PassthroughSubject.hpp"
#include "platform/concurrency/Sleep.hpp"
#include "src/app/Settings/DynamicSettingReader.hpp"
#include "src/app/Settings/LazySettingReader.hpp"
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/network/GuestApi.hpp"
#include "src/network/Http.hpp"
#include "tests/app/Account/AccountFixture.hpp"
#include "tools/local-service/AccountRoutes.hpp"
#include "tools/local-service/ServiceRoutes.hpp"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace RemoteSettingsManagerTests {

namespace {

constexpr std::uint64_t kSecond = 1'000'000'000ULL;

// A store on its own clock and timer: the test moves the clock and fires the ticks, the network is
// usable unless the gate is closed, and the stored text lives in memory.
class RemoteSettingsSchedule : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        answer("{}", 1);
    }
    void TearDown() override {
        manager.reset();
        AccountFixture::TearDown();
    }

    // The service's next answers.
    void answer(std::string settingsJson, std::int64_t version,
                std::optional<std::string> fetchAfter = std::nullopt, int status = 200) {
        server.route("GET", "/api/v0/client/settings",
                     [settingsJson, version, fetchAfter, status](const LocalService::Request&) {
                         auto response = LocalService::envelopeResponse(
                             LocalService::envelope(0, 0,
                                                    R"({"version":)" + std::to_string(version) +
                                                        R"(,"settings":)" + settingsJson + "}"),
                             status);
                         if (fetchAfter) response.headers.emplace_back("X-Fetch-After-Sec", *fetchAfter);
                         return response;
                     });
    }

    std::unique_ptr<RemoteSettingsManager> make() {
        RemoteSettingsManager::Environment environment;
        environment.now = [clock = clock] { return MachTime{clock->load()}; };
        environment.startTimer = [this](std::function<void()> tick) -> std::shared_ptr<void> {
            this->tick = std::move(tick);
            return std::make_shared<int>(0);
        };
        environment.willEnterForeground = [this] { return foreground.eraseToAnyPublisher(); };
        environment.waitNetOk = [gate = gate]() -> Concurrency::Task<void> {
            while (!gate->load()) (void)co_await Concurrency::sleep(std::chrono::milliseconds(2));
        };
        environment.deviceId = [] { return std::optional<std::string>("device-1"); };
        environment.postToMain = [](std::function<void()> job) {
            Concurrency::MainActor::post(std::move(job));
        };
        auto made = std::make_unique<RemoteSettingsManager>(
            [api = api] { return api; }, [stored = stored] { return *stored; },
            [stored = stored](const std::optional<std::string>& text) { *stored = text; }, environment);
        updates = 0;
        subscription = made->settingsDidUpdate().sink([this](const Combine::Void&) { ++updates; });
        return made;
    }

    void advance(std::uint64_t seconds) { clock->fetch_add(seconds * kSecond); }

    // One timer tick, and whatever fetch it starts run to its end.
    void tickAndSettle() {
        tick();
        // The tick posts the fetch to the main actor: it has started once the posted job has run.
        Concurrency::MainActor::drain();
        ASSERT_TRUE(runMainUntil([&] { return !manager->isFetching(); }));
    }

    std::size_t fetches() { return requestsTo("/api/v0/client/settings"); }

    std::shared_ptr<std::atomic<std::uint64_t>> clock =
        std::make_shared<std::atomic<std::uint64_t>>(1000 * kSecond);
    std::shared_ptr<std::atomic<bool>> gate = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<std::optional<std::string>> stored = std::make_shared<std::optional<std::string>>();
    std::shared_ptr<WithClientSettingsApi> api =
        std::make_shared<GuestApi>(std::make_shared<Http>(std::nullopt, std::string("gt-test")));
    Combine::PassthroughSubject<Combine::Void> foreground;
    std::function<void()> tick;
    int updates = 0;
    Combine::AnyCancellable subscription;
    std::unique_ptr<RemoteSettingsManager> manager;
};

TEST_F(RemoteSettingsSchedule, FirstStartFetchesAtOnceStoresTheSetAndARestartSeesItBeforeAnyFetch) {
    answer(R"({"max_input_files":{"id":3,"value":20}})", 4);
    manager = make();
    manager->start();
    EXPECT_EQ(updates, 0);  // nothing stored yet
    {
        LazySettingReader<std::int64_t> before(*manager, "max_input_files", 50);
        tickAndSettle();
        EXPECT_EQ(fetches(), 1u);
        EXPECT_EQ(updates, 1);
        ASSERT_TRUE(stored->has_value());
        EXPECT_NE(stored->value().find("\"version\":4"), std::string::npos) << **stored;
        EXPECT_EQ(before.value(), 20);
    }

    // The next launch: the stored set is there at start, with one update, before the network answers.
    gate->store(false);
    manager = make();
    {
        LazySettingReader<std::int64_t> early(*manager, "max_input_files", 50);
        manager->start();
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(early.value(), 20);
        EXPECT_EQ(manager->rawAbValues().version, std::optional<std::int64_t>(4));
    }
    gate->store(true);
}

// The local service's settings with one given at its start, as a person running the app sets them:
// the app's own fetch reads it, a bad value or a missing key is refused before the service starts.
TEST_F(RemoteSettingsSchedule, TheLocalServicesExtraSettingReachesTheReaders) {
    const auto setting = LocalService::clientSettingFrom("use_uikit_header_view=false");
    ASSERT_TRUE(setting) << setting.error();
    for (const char* bad : {"use_uikit_header_view", "=false", "use_uikit_header_view=no"})
        EXPECT_FALSE(LocalService::clientSettingFrom(bad)) << bad;
    LocalService::AccountRoutesOptions routes;
    routes.settingsJson = LocalService::clientSettingsJson({*setting});
    LocalService::installAccountRoutes(server, routes);
    manager = make();
    manager->start();
    tickAndSettle();
    LazySettingReader<bool> header(*manager, "use_uikit_header_view", true);
    LazySettingReader<bool> own(*manager, "gcy_enabled", false);
    EXPECT_FALSE(header.value());
    EXPECT_TRUE(own.value()) << "the service's own settings stay";
}

TEST_F(RemoteSettingsSchedule, FetchesWhenTheIntervalSinceTheLastAttemptHasPassed) {
    manager = make();
    manager->start();
    tickAndSettle();
    ASSERT_EQ(fetches(), 1u);
    advance(299);
    tickAndSettle();
    EXPECT_EQ(fetches(), 1u);
    // Back in the foreground ten seconds after a fetch began: still too early.
    advance(1);
    tickAndSettle();
    EXPECT_EQ(fetches(), 2u);
    advance(10);
    foreground.send(Combine::Void{});
    Concurrency::MainActor::runFor(std::chrono::milliseconds(5));
    EXPECT_FALSE(manager->isFetching());
    EXPECT_EQ(fetches(), 2u);
    advance(290);
    foreground.send(Combine::Void{});
    ASSERT_TRUE(runMainUntil([&] { return fetches() == 3u && !manager->isFetching(); }));
}

TEST_F(RemoteSettingsSchedule, TheServiceSetsTheIntervalAndAFailedAttemptCountsFromItsStart) {
    answer("{}", 1, "0");
    manager = make();
    manager->start();
    tickAndSettle();
    EXPECT_EQ(manager->fetchIntervalNanoseconds(), 0u);
    tickAndSettle();  // a zero interval: every tick fetches
    EXPECT_EQ(fetches(), 2u);

    answer("{}", 1, "600");
    tickAndSettle();
    EXPECT_EQ(manager->fetchIntervalNanoseconds(), 600 * kSecond);
    answer("{}", 1, std::nullopt, 500);
    advance(600);
    tickAndSettle();  // fails; the interval stays
    EXPECT_EQ(fetches(), 4u);
    advance(599);
    tickAndSettle();
    EXPECT_EQ(fetches(), 4u);
    advance(1);
    tickAndSettle();
    EXPECT_EQ(fetches(), 5u);
}

TEST_F(RemoteSettingsSchedule, UnreadableIntervalHeadersLeaveTheIntervalAlone) {
    manager = make();
    manager->start();
    // (Spaces around a header value are not part of it on the wire.)
    for (const char* header : {"1.5", "abc", "5s", "1e3", "", "+", "99999999999999999999"}) {
        answer("{}", 1, std::string(header));
        advance(300);
        tickAndSettle();
        EXPECT_EQ(manager->fetchIntervalNanoseconds(), 300 * kSecond) << '"' << header << '"';
    }
    EXPECT_EQ(RemoteSettingsManager::parseFetchAfterSeconds("+7"), std::optional<std::int64_t>(7));
    EXPECT_EQ(RemoteSettingsManager::parseFetchAfterSeconds("-9223372036854775808"),
              std::optional<std::int64_t>(INT64_MIN));
    // A negative interval counts as none: every tick may fetch.
    answer("{}", 1, "-5");
    advance(300);
    tickAndSettle();
    EXPECT_EQ(manager->fetchIntervalNanoseconds(), 0u);
}

TEST_F(RemoteSettingsSchedule, TheSameVersionAppliesAgainALowerOneIsIgnoredAndMissingKeysGo) {
    manager = make();
    DynamicSettingReader<std::string> launch(*manager, "search_state_on_launch", "keep");
    std::vector<std::string> seen;
    auto watching = launch.publisher().sink([&](const std::string& value) { seen.push_back(value); });
    manager->start();
    answer(R"({"search_state_on_launch":{"id":1,"value":"on"}})", 5);
    tickAndSettle();
    advance(300);
    tickAndSettle();  // same version, same value: published again
    EXPECT_EQ(updates, 2);
    answer(R"({"search_state_on_launch":{"id":1,"value":"off"}})", 4);
    advance(300);
    tickAndSettle();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(launch.value(), "on");
    answer("{}", 6);
    advance(300);
    tickAndSettle();
    EXPECT_EQ(launch.value(), "keep");
    EXPECT_EQ(seen, (std::vector<std::string>{"keep", "on", "on", "keep"}));
    EXPECT_EQ(manager->rawAbValues().version, std::optional<std::int64_t>(6));
}

TEST_F(RemoteSettingsSchedule, ARefetchAbandonsTheFetchWaitingForTheNetwork) {
    manager = make();
    manager->start();
    gate->store(false);
    tick();
    ASSERT_TRUE(runMainUntil([&] { return manager->isFetching(); }));
    answer(R"({"gcy_enabled":{"id":1,"value":false}})", 1);
    manager->refetch();
    gate->store(true);
    ASSERT_TRUE(runMainUntil([&] { return !manager->isFetching(); }));
    Concurrency::MainActor::runFor(std::chrono::milliseconds(50));
    // Both tasks may have asked; only the new one applied its answer.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(manager->abValues()->count("gcy_enabled"), 1u);
}

TEST_F(RemoteSettingsSchedule, StoredTextThatDoesNotDecodeStartsEmpty) {
    *stored = std::string("{\"settings\": 3}");
    manager = make();
    manager->start();
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(manager->abValues()->empty());
}

}  // namespace

}  // namespace RemoteSettingsManagerTests
