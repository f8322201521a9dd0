// The anti-fraud device identifier through the service stand-in on an https host of its own, on
// manual time: one fetch for callers that ask together, the retries within three seconds, the held
// identifier as the fallback, the failure's events and toast, and a new fetch after a failure.
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Login/ViewModel/DeviceRiskManager.hpp"
#include "tests/Pages/Login/SignInFixture.hpp"

namespace DeviceRiskManagerTests {

// The app's client, telling the test of each answer it hands the manager.
class CountingClient final : public Vendor::DeviceRiskClient {
  public:
    // The test passes the same counter to every client it makes, so the number of answers runs on
    // across managers and is not reset for a new one.
    CountingClient(std::shared_ptr<Vendor::DeviceRiskClient> inner, std::shared_ptr<std::atomic<int>> answers)
        : inner_(std::move(inner)), answers_(std::move(answers)) {}
    bool start(const Options& options) override {
        // The relay takes the place of the manager's delegate and passes answers on to it. It
        // points to the delegate weakly, so counting does not lengthen the delegate's life, while
        // relays_ holds the relay itself for as long as this client lives.
        auto relay = std::make_shared<Relay>(options.delegate, answers_);
        relays_.push_back(relay);
        auto relayed = options;
        relayed.delegate = relay;
        return inner_->start(relayed);
    }
    std::string deviceId() override { return inner_->deviceId(); }

  private:
    struct Relay final : Delegate {
        Relay(std::weak_ptr<Delegate> to, std::shared_ptr<std::atomic<int>> answers)
            : to(std::move(to)), answers(std::move(answers)) {}
        void onSuccess(std::optional<std::string> deviceId) override {
            if (const auto d = to.lock()) d->onSuccess(std::move(deviceId));
            // Counted after the hand-over, so a test that sees the new number knows the delegate's
            // onSuccess has already returned. Counting first would let the test move the clock
            // before the manager had the answer. An answer whose delegate is gone is counted too.
            ++*answers;
        }
        void onError(std::int64_t code) override {
            if (const auto d = to.lock()) d->onError(code);
            ++*answers;
        }
        std::weak_ptr<Delegate> to;
        std::shared_ptr<std::atomic<int>> answers;
    };
    std::shared_ptr<Vendor::DeviceRiskClient> inner_;
    std::shared_ptr<std::atomic<int>> answers_;
    std::vector<std::shared_ptr<Relay>> relays_;
};

// Runs the manager on the app's own environment with the waits, the clock and the client swapped
// for ones the test controls. A test starts fetches with start, lets the service act with answered
// or asked, moves time with advance and collects the outcome with settleOn.
class DeviceRisk : public SignInFixture {
  protected:
    void SetUp() override {
        SignInFixture::SetUp();
        Concurrency::MainActor::setManualTime(true);
    }
    void TearDown() override {
        // A test may leave the service silent, so it is set to answer again before the base
        // fixture is taken down.
        deviceRisk->setSilent(false);
        Concurrency::MainActor::setManualTime(false);
        SignInFixture::TearDown();
    }
    // Starts from the app's environment and replaces five parts of it. The closures capture this,
    // so a manager must not outlive the fixture. Two managers from here share the clock, the
    // consent flag and the answer counter, but each is built separately.
    DeviceRiskManager make(bool enabled = true) {
        auto environment = DeviceRiskManager::appEnvironment();
        environment.shouldUseDeviceId = [enabled] { return enabled; };
        environment.waitForRegion = []() -> Concurrency::Task<void> { co_return; };
        // Looks at the flag again after every 100 ms of manual time. Setting consent to true is
        // therefore not enough to release a waiting fetch; the test must also advance the clock
        // past the next look.
        environment.waitForDataCollection = [this]() -> Concurrency::Task<void> {
            while (!consent) {
                auto wait = Concurrency::sleep(std::chrono::milliseconds(100));
                (void)co_await std::move(wait);
            }
        };
        environment.now = [this] { return seconds; };
        // Wraps the client the app would make, so the request still goes the app's way to the
        // service and just the answers are observed. The factory is copied in the capture before
        // the member is overwritten.
        environment.client = [this, app = environment.client] {
            clients.push_back(std::make_shared<CountingClient>(app(), answers));
            return clients.back();
        };
        return DeviceRiskManager(environment);
    }
    using Result = std::expected<std::string, DeviceRiskManager::FetchError>;
    struct Pending {
        std::optional<Result> result;
    };
    // Starts a fetch without waiting for it. The task refers to the manager by reference, so the
    // manager has to live until the fetch ends; the result cell is shared, and stays empty until
    // then.
    std::shared_ptr<Pending> start(DeviceRiskManager& manager) {
        auto pending = std::make_shared<Pending>();
        (void)Concurrency::spawnOnMainActor([&manager, pending]() -> Concurrency::Task<void> {
            auto fetch = manager.fetchDeviceId();
            pending->result = co_await std::move(fetch);
        });
        return pending;
    }
    // Waits until the client has handed the manager that many answers and the manager has taken
    // the last one.
    void answered(int count) {
        // The count is a total since the fixture was set up. The drain afterwards runs what the
        // answer queued on the main actor, such as the manager going to sleep before its next
        // attempt; advancing earlier would miss that sleep.
        ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return *answers >= count; }));
        Concurrency::MainActor::drain();
    }
    // Waits until the service has had that many requests: the attempt is out, and its time limit set.
    void asked(int requests) {
        // For a silent service, where answered would wait for an answer that does not come.
        ASSERT_TRUE(Concurrency::MainActor::runUntil([&] { return deviceRisk->requestCount() >= requests; }));
        Concurrency::MainActor::drain();
    }
    // Moves both clocks.
    void advance(double by) {
        // The manager reads seconds for elapsed time, while its sleeps follow the main actor's
        // clock. Moving one without the other would make a time-out fire with the wrong elapsed
        // time in the event.
        seconds += by;
        Concurrency::MainActor::advanceTime(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(by)));
    }
    bool settleOn(const std::shared_ptr<Pending>& pending) {
        return Concurrency::MainActor::runUntil([&] { return pending->result.has_value(); });
    }
    std::vector<RecordedTelemetry::Entry> sdkEvents() { return eventsNamed("login_sdk_request_result"); }
    std::size_t deviceIdToasts() const {
        std::size_t count = 0;
        for (const auto& text : toastTexts())
            if (text == Foundation::localizedString("signInGetDeviceIdErrorToast")) ++count;
        return count;
    }

    double seconds = 100;
    bool consent = true;
    std::shared_ptr<std::atomic<int>> answers = std::make_shared<std::atomic<int>>(0);
    std::vector<std::shared_ptr<CountingClient>> clients;
};

TEST_F(DeviceRisk, CallersThatAskTogetherShareOneFetchAndTheIdentifierIsKept) {
    auto manager = make();
    const auto a = start(manager);
    const auto b = start(manager);
    const auto c = start(manager);
    ASSERT_TRUE(settleOn(a));
    ASSERT_TRUE(settleOn(c));
    ASSERT_TRUE(a->result && *a->result);
    EXPECT_EQ(a->result->value().front(), 'B');
    EXPECT_EQ(*b->result, *a->result);
    EXPECT_EQ(*c->result, *a->result);
    // Three calls, one request: b and c joined the fetch that a had begun.
    EXPECT_EQ(deviceRisk->requestCount(), 1);
    ASSERT_EQ(sdkEvents().size(), 1u);
    EXPECT_EQ(textOf(sdkEvents()[0], "login_sdk_request_type"), "get_device_id");
    EXPECT_EQ(integerOf(sdkEvents()[0], "is_success"), 1);
    const auto later = start(manager);
    ASSERT_TRUE(settleOn(later));
    EXPECT_EQ(*later->result, *a->result);
    EXPECT_EQ(deviceRisk->requestCount(), 1) << "kept for the process";
    EXPECT_TRUE(eventsNamed("shumei_get_device_id_error").empty());
}

TEST_F(DeviceRisk, AnErrorOnEveryAttemptEndsInTheTimeOutAndTheNextCallTriesAgain) {
    deviceRisk->forceErrorCode(1001);
    auto manager = make();
    const auto first = start(manager);
    // Waits for the answer before each step of the clock, so that every attempt is finished before
    // the next second passes. Answers come at 0, 1 and 2 seconds, and the third step brings the
    // clock to 3, where the time limit ends the fetch. The check on the result stops the loop if
    // it ends sooner.
    for (int i = 0; i < 3 && !first->result; ++i) {
        answered(i + 1);
        advance(1);
    }
    ASSERT_TRUE(settleOn(first));
    ASSERT_FALSE(*first->result);
    EXPECT_EQ(first->result->error().code, DeviceRiskManager::timeoutCode);
    EXPECT_EQ(deviceRisk->requestCount(), 3) << "at 0, 1 and 2 seconds; the time-out wins at 3";
    ASSERT_EQ(sdkEvents().size(), 1u);
    // The caller and the event both get the time-out's code, not the 1001 that the service gave on
    // each attempt.
    EXPECT_EQ(integerOf(sdkEvents()[0], "login_sdk_request_error_code"), -100);
    EXPECT_EQ(integerOf(sdkEvents()[0], "is_success"), 0);
    ASSERT_EQ(eventsNamed("shumei_get_device_id_error").size(), 1u);
    EXPECT_EQ(textOf(eventsNamed("shumei_get_device_id_error")[0], "description"), "unknown_error_timeout");
    EXPECT_EQ(deviceIdToasts(), 1u);

    // The failure is not kept: the next sign-in asks again, and gets one.
    deviceRisk->forceErrorCode(std::nullopt);
    const auto second = start(manager);
    ASSERT_TRUE(settleOn(second));
    ASSERT_TRUE(*second->result);
    EXPECT_EQ(deviceRisk->requestCount(), 4);
    EXPECT_EQ(integerOf(sdkEvents().back(), "is_success"), 1);
}

TEST_F(DeviceRisk, AnErrorThenASuccessGivesTheIdentifierAfterOneSecond) {
    deviceRisk->forceErrorCode(1001);
    auto manager = make();
    const auto pending = start(manager);
    // The first answer must be in before the forced error is lifted; otherwise the first attempt
    // could already succeed and there would be no retry to see.
    answered(1);
    deviceRisk->forceErrorCode(std::nullopt);
    advance(1);
    ASSERT_TRUE(settleOn(pending));
    ASSERT_TRUE(*pending->result);
    EXPECT_EQ(deviceRisk->requestCount(), 2);
    ASSERT_EQ(sdkEvents().size(), 1u);
    // Manual time went from 100 to 101 seconds, so the event says exactly 1000 milliseconds
    // however long the test really took.
    EXPECT_EQ(integerOf(sdkEvents()[0], "time_elapsed"), 1000);
    EXPECT_TRUE(eventsNamed("shumei_get_device_id_error").empty());
}

TEST_F(DeviceRisk, AProviderThatNeverAnswersTimesOutAndTheHeldIdentifierStandsIn) {
    deviceRisk->setSilent(true);
    auto manager = make();
    const auto pending = start(manager);
    asked(1);
    for (int i = 0; i < 3 && !pending->result; ++i) advance(1);
    ASSERT_TRUE(settleOn(pending));
    ASSERT_FALSE(*pending->result);
    EXPECT_EQ(pending->result->error().code, -100);
    EXPECT_EQ(deviceIdToasts(), 1u);

    // An identifier the install got earlier is the fallback of a later failure.
    deviceRisk->setSilent(false);
    // A new manager has no failed or finished fetch of its own, so this one asks the service and
    // leaves an identifier behind for the next manager to fall back on.
    auto earlier = make();
    const auto got = start(earlier);
    ASSERT_TRUE(settleOn(got) && *got->result);
    deviceRisk->forceErrorCode(1902);
    auto again = make();
    // The counter already holds the answers given to the earlier managers, so the loop counts from
    // here: with 1 before, it waits for 2, 3 and 4.
    const int before = *answers;
    const auto fallback = start(again);
    for (int i = 0; i < 3 && !fallback->result; ++i) {
        answered(before + i + 1);
        advance(1);
    }
    ASSERT_TRUE(settleOn(fallback));
    ASSERT_TRUE(*fallback->result);
    EXPECT_EQ(**fallback->result, **got->result);
    // With the fallback the fetch counts as a success, in the result and in the event. The toast
    // count is still the 1 from the first failure above.
    EXPECT_EQ(integerOf(sdkEvents().back(), "is_success"), 1);
    EXPECT_EQ(deviceIdToasts(), 1u);
}

TEST_F(DeviceRisk, SwitchedOffItIsTheEmptyTextWithoutAskingAndItWaitsForConsent) {
    auto off = make(false);
    const auto empty = start(off);
    ASSERT_TRUE(settleOn(empty));
    // Being switched off is a value and not an error, so callers can go on without an identifier.
    EXPECT_EQ(*empty->result, Result(std::string()));
    EXPECT_EQ(deviceRisk->requestCount(), 0);
    EXPECT_TRUE(sdkEvents().empty());

    consent = false;
    auto manager = make();
    const auto waiting = start(manager);
    // Five seconds is more than the three a fetch may take, yet nothing has timed out: the limit
    // does not run while consent is awaited.
    advance(5);
    EXPECT_FALSE(waiting->result);
    EXPECT_EQ(deviceRisk->requestCount(), 0);
    consent = true;
    // Enough for the poll, which looks every 100 ms, to see the flag.
    advance(0.2);
    ASSERT_TRUE(settleOn(waiting));
    EXPECT_TRUE(*waiting->result);
}

}  // namespace DeviceRiskManagerTests
