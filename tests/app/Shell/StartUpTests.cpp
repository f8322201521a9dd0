/*
 * Drives the launch and the scene connection against a local server and recording clients, and
 * checks what starts, in which order and under which conditions. A test first sets its
 * preconditions (stored consent, served region, stored settings), then launches, then runs the
 * main loop until a result shows, because the region, the settings fetch and the carrier set-up
 * finish after the launch call returns. The evidence is the list of steps the delegate reports,
 * the ordered call log and the carrier client's noted arguments. Later tests check single
 * connections made by LaunchHooks::install, without a whole launch.
 */
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "platform/vendor/CarrierLoginClient.hpp"
#include "platform/webkit/detail/Browser.hpp"
#include "src/Mermaid/MermaidTaskPool.hpp"
#include "src/Pages/Login/VTCarrierLogin.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastView.hpp"
#include "src/Views/UIKit/VTToastViewController.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/app/Shell/AppDelegate.hpp"
#include "src/app/Shell/ApplicationMain.hpp"
#include "src/app/Shell/LaunchHooks.hpp"
#include "src/Views/UIKit/Markdown/MathString.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "src/events/GCYManager.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/UIKitMethodExchanges.hpp"
#include "src/network/RegionManager.hpp"
#include "tests/app/Shell/ShellFixture.hpp"

namespace StartUpTests {

namespace {

using Step = AppDelegate::LaunchStep;

// Notes whether the real-user-monitoring client had started when the carrier login was set up.
class OrderCheckingCarrierLogin final : public Vendor::CarrierLoginClient {
  public:
    // Reads the monitoring client's state during the call itself, since a look after the launch
    // could not tell which of the two came first. The secret is reduced to a yes or no, so a
    // failing expectation cannot print it.
    void initialize(const std::string& key, const std::string& secret, int level) override {
        ++calls;
        rumStartedFirst = GCYManager::shared().started();
        appKey = key;
        hasSecret = !secret.empty();
        privacyLevel = level;
    }
    void setPrivacyAgreed(bool value) override { agreed = value; }
    void setPrefetchTimeout(double seconds) override { timeout = seconds; }
    // Both requests complete inside the call, with neither a value nor an error. A test that waits
    // for them therefore waits for the set-up, not for this client.
    void prefetchNumber(Completion completion) override { completion(std::nullopt, std::nullopt); }
    void requestLoginToken(Completion completion) override { completion(std::nullopt, std::nullopt); }
    std::string appKey;
    bool hasSecret = false;
    int privacyLevel = 0;
    bool agreed = false;
    double timeout = 0;
    int calls = 0;
    bool rumStartedFirst = false;
};

// Puts the recording carrier client in the shared place before a test launches anything. The
// shared VTCarrierLogin is reset on both sides, so no set-up state passes between tests.
class StartUp : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        VTCarrierLogin::resetSharedForTesting();
        Vendor::CarrierLoginClient::setShared(carrier);
    }
    void TearDown() override {
        // Tasks spawned by a launch may still be queued; they run while the carrier client is in
        // place, before it is taken away below.
        Concurrency::MainActor::drain();
        VTCarrierLogin::resetSharedForTesting();
        Vendor::CarrierLoginClient::setShared(nullptr);
        ShellFixture::TearDown();
    }

    // The callback captures the fixture, so a delegate made here must not report steps once the
    // test object is gone. Steps are appended and not cleared: a test that launches twice finds
    // both launches in the list.
    std::shared_ptr<AppDelegate> delegateRecordingSteps() {
        AppDelegate::Environment environment;
        environment.didRunStep = [this](Step step) {
            steps.push_back(step);
            // At this moment the log holds what ran before the storage step; a position of 0 or
            // more means analytics started too early.
            if (step == Step::keyValueStorage)
                analyticsStartedBeforeStorage = positionOf(callNames(), "analytics.start") >= 0;
        };
        return std::make_shared<AppDelegate>(environment);
    }

    // Must come before the launch whose region lookup it answers. The code is captured by value
    // because the handler runs after this call has returned. Tests that loop over regions rely on
    // a later call taking the place of an earlier one.
    void regionAnswers(const std::string& code) {
        server.route("GET", "/api/v0/ip_to_country_code", [code](const LocalService::Request&) {
            return LocalService::envelopeResponse(
                LocalService::envelope(0, 0, R"({"ip":"127.0.0.1","code":")" + code + R"("})"));
        });
    }

    std::shared_ptr<OrderCheckingCarrierLogin> carrier = std::make_shared<OrderCheckingCarrierLogin>();
    std::vector<Step> steps;
    // Starts as true, so a launch that never reports the storage step fails the check instead of
    // passing it by default.
    bool analyticsStartedBeforeStorage = true;
};

// With consent in storage beforehand, the clients start within finishLaunching itself, so the
// steps and the call log are checked without running the main loop. The settings fetch at the end
// is the part that needs it.
TEST_F(StartUp, WithConsentStoredTheOutsideClientsStartInsideTheLaunchInTheirOrder) {
    storeConsent();
    const auto delegate = delegateRecordingSteps();
    // The one launch option matters: it is what the analytics configuration below reports as
    // has_launch_options "1".
    EXPECT_TRUE(delegate->finishLaunching({{"origin", "test"}}));
    EXPECT_EQ(steps,
              (std::vector<Step>{Step::ipLocation, Step::blockMathRenderer, Step::pathListener,
                                 Step::keyValueStorage, Step::thirdPartySDKs, Step::regionManager,
                                 Step::guestManager, Step::googleSignInRestore, Step::weChatRegistration,
                                 Step::lifecycleReports, Step::methodExchanges}));
    EXPECT_FALSE(analyticsStartedBeforeStorage);
    EXPECT_TRUE(RegionManager::shared().regionTask.has_value());
    EXPECT_TRUE(UIKitMethodExchanges::isInstalled());

    const auto names = callNames();
    const auto at = [&](const char* name) { return positionOf(names, name); };
    // The chain needs a first name that is present, as a missing one gives -1 and would pass a
    // less-than check. Each following line then proves its right-hand name present too, since a
    // position above 0 or more cannot be -1.
    ASSERT_GE(at("block_latex.setup"), 0);
    EXPECT_LT(at("block_latex.setup"), at("analytics.set_request_host_block"));
    EXPECT_LT(at("analytics.set_request_host_block"), at("analytics.start"));
    EXPECT_LT(at("analytics.start"), at("monitoring.start"));
    EXPECT_LT(at("monitoring.start"), at("google_sign_in.restore_previous_sign_in"));
    EXPECT_LT(at("google_sign_in.restore_previous_sign_in"), at("wechat.register_app"));
    EXPECT_TRUE(GCYManager::shared().started());
    EXPECT_EQ(carrier->calls, 0);  // its task runs from the main loop, once the region is known

    const auto start = Vendor::CallLog::callsOf("analytics");
    const auto configured =
        std::find_if(start.begin(), start.end(), [](const auto& call) { return call.name == "start"; });
    // Stops the test here when there was no start call, because the details are read through this
    // iterator below.
    ASSERT_NE(configured, start.end());
    // Every field of the configuration, and the hosts the callback registered on the client gives.
    const std::map<std::string, std::string> analytics{
        {"app_id", Foundation::Settings::shared().string(ThirdPartySDKs::SettingKey::analyticsAppId, "")},
        {"has_launch_options", "1"},
        {"channel", "App Store"},
        {"ab_enable", "1"},
        {"service_vendor", ""},
        {"track_crash", "0"},
        {"auto_track_in_web_view", "0"},
        {"auto_track_event_type", "12"},
        {"auto_track_enabled", "1"},
        {"show_debug_log", "0"},
        {"log_encryption_enabled", "1"},
        {"host_0", "https://analytics.example.com"},
        {"host_4", "https://analytics-events.example.com"},
        {"host_5", "https://analytics.example.com"},
    };
    // Compares the whole map, so an extra or a dropped configuration key fails as well as a
    // changed value.
    EXPECT_EQ(configured->details, analytics);
    // The expected id is read with an empty fallback, so a missing setting would match on both
    // sides; this line rules that out.
    EXPECT_FALSE(analytics.at("app_id").empty());
    const auto monitoring = Vendor::CallLog::callsOf("monitoring");
    const auto monitored = std::find_if(monitoring.begin(), monitoring.end(),
                                        [](const auto& call) { return call.name == "start"; });
    ASSERT_NE(monitored, monitoring.end());
    EXPECT_EQ(monitored->details.at("channel"), "App Store");
    EXPECT_EQ(monitored->details.at("default_monitors"), "25");
    EXPECT_EQ(monitored->details.at("device_id_source"), "0");
    EXPECT_EQ(monitored->details.at("app_id"),
              Foundation::Settings::shared().string(ThirdPartySDKs::SettingKey::monitoringAppId, ""));
    // The remote settings started with the clients: the first fetch follows.
    ASSERT_TRUE(runMainUntil([&] { return requestsTo("/api/v0/client/settings") == 1; }));
}

// The stored settings are loaded first at start-up: with the monitoring switch stored off, the
// real-user-monitoring client never starts, a later fetch that turns it on changes nothing, and events
// reach the analytics client alone.
TEST_F(StartUp, AStoredMonitoringSwitchOffKeepsEventsToAnalyticsForTheRun) {
    applySettings(R"({"gcy_enabled":{"id":1,"value":false}})");
    // The stored copy is taken before the reset and put back after it. The launch then finds
    // settings in storage with none loaded in memory, which is the state this test is about.
    const auto stored = APPKVStorage::shared().appRemoteSettings();
    ASSERT_TRUE(stored);
    RemoteSettingsManager::shared().resetForTesting();  // a fresh process: nothing loaded yet
    APPKVStorage::shared().setAppRemoteSettings(stored);
    storeConsent();
    EXPECT_TRUE(delegateRecordingSteps()->finishLaunching({}));
    // Separates the two possible causes: had the clients not started at all, the monitoring client
    // would be off for lack of consent and the next check would say nothing about the switch.
    ASSERT_TRUE(ThirdPartySDKs::hasStarted());
    EXPECT_FALSE(GCYManager::shared().started());
    applySettings(R"({"gcy_enabled":{"id":1,"value":true}})", 2);
    EXPECT_FALSE(AppSettings::gcyEnabled().value()) << "the first value read holds for the run";
    VTEvent::send("account_delete_click");
    EXPECT_EQ(eventsNamed("account_delete_click").size(), 1u);
    EXPECT_TRUE(RecordedTelemetry::realUserMonitoringEntries().empty());
}

TEST_F(StartUp, WithoutConsentTheClientsWaitForARegionOutsideMainlandChina) {
    regionAnswers("GB");
    const auto delegate = delegateRecordingSteps();
    delegate->finishLaunching({});
    // Index 4 is the slot that thirdPartySDKs takes in a launch with consent; here the waiting
    // step stands in its place.
    EXPECT_EQ(steps[4], Step::thirdPartySDKsWaiting);
    EXPECT_EQ(positionOf(callNames(), "analytics.start"), -1);
    ASSERT_TRUE(runMainUntil([&] { return ThirdPartySDKs::hasStarted(); }));
    const auto names = callNames();
    // WeChat is registered by the launch itself while analytics waits for the region, so the order
    // is the reverse of the one with consent.
    EXPECT_LT(positionOf(names, "wechat.register_app"), positionOf(names, "analytics.start"));
}

TEST_F(StartUp, InMainlandChinaWithoutConsentNothingOutsideStartsAndNoSettingIsFetched) {
    regionAnswers("CN");
    delegateRecordingSteps()->finishLaunching({});
    // The absences below mean something only after the region has arrived. The extra 200
    // milliseconds give a start set off by that answer time to show itself; checked at once, the
    // expectations could pass merely because nothing had run yet.
    ASSERT_TRUE(runMainUntil([&] { return RegionManager::shared().region.wrappedValue().has_value(); }));
    Concurrency::MainActor::runFor(std::chrono::milliseconds(200));
    EXPECT_FALSE(ThirdPartySDKs::hasStarted());
    EXPECT_EQ(positionOf(callNames(), "analytics.start"), -1);
    EXPECT_EQ(positionOf(callNames(), "monitoring.start"), -1);
    EXPECT_EQ(requestsTo("/api/v0/client/settings"), 0u);
    // Accepting the privacy terms later starts everything at that moment.
    APPKVStorage::shared().setPrivacyAgree(true);
    // The agreement is stored first, as this call depends on it. The launch is not repeated: the
    // start that was left waiting goes ahead.
    APPKVStorage::shared().enableDataCollectionIfAgreed();
    ASSERT_TRUE(runMainUntil([&] { return ThirdPartySDKs::hasStarted(); }));
}

TEST_F(StartUp, TheCarrierLoginIsSetUpOnlyInMainlandChinaOnceTheRegionIsKnown) {
    for (const auto* code : {"CN", "GB"}) {
        SCOPED_TRACE(code);
        const bool mainland = std::string(code) == "CN";
        // SetUp runs once for the whole test, so each round of the loop makes its own fresh state
        // by hand, including the call count of the carrier client, which both rounds share.
        ThirdPartySDKs::resetForTesting();
        RegionManager::resetSharedForTesting();
        VTCarrierLogin::resetSharedForTesting();
        carrier->calls = 0;
        storeConsent();
        regionAnswers(code);
        delegateRecordingSteps()->finishLaunching({});
        // setupOver holds a flag or an error. A false flag means the set-up is still going, so the
        // wait ends on true or on an error; the error is tested first because there is then no
        // flag to read.
        ASSERT_TRUE(runMainUntil([&] {
            const auto over = VTCarrierLogin::shared().setupOver.wrappedValue();
            return !over || *over;
        }));
        const auto state = VTCarrierLogin::shared().setupOver.wrappedValue();
        EXPECT_TRUE(RegionManager::shared().region.wrappedValue().has_value()) << "the set-up waited for it";
        if (!mainland) {
            // Asks for an error, not for a false flag: the result counts as true whenever it holds
            // a flag, even false. The error code can be read only after this.
            ASSERT_FALSE(state);
            EXPECT_EQ(state.error().code(), 3);
            EXPECT_EQ(carrier->calls, 0) << "the client is never touched";
            continue;
        }
        ASSERT_TRUE(state && *state);
        EXPECT_EQ(carrier->calls, 1);
        // Equality alone would also hold for two empty keys, so the length is checked as well.
        EXPECT_EQ(carrier->appKey.size(), 13u);
        EXPECT_EQ(carrier->appKey, VTCarrierLogin::defaultAppKey());
        EXPECT_TRUE(carrier->hasSecret);
        EXPECT_EQ(carrier->privacyLevel, 2);
        EXPECT_TRUE(carrier->agreed);
        EXPECT_DOUBLE_EQ(carrier->timeout, 4.0);
        // Noted inside initialize, so it proves the order and not just that both had started by
        // now.
        EXPECT_TRUE(carrier->rumStartedFirst);
    }
}

TEST_F(StartUp, CarrierRequestsMadeBeforeTheTermsAreAcceptedWaitForTheSetUp) {
    // The login screen asks for the SIM's number as soon as it shows, before the person has
    // accepted the terms that let the launch set the carrier client up.
    for (const auto& [region, code] : {std::pair{"CN", 2}, std::pair{"GB", 3}}) {
        SCOPED_TRACE(region);
        ThirdPartySDKs::resetForTesting();
        RegionManager::resetSharedForTesting();
        VTCarrierLogin::resetSharedForTesting();
        // The mainland round ends with the terms accepted, so they are withdrawn here or the next
        // round would start with consent.
        APPKVStorage::shared().setPrivacyAgree(false);
        carrier->calls = 0;
        regionAnswers(region);
        delegateRecordingSteps()->finishLaunching({});
        std::vector<int> codes;
        // Spawns a request and notes its outcome as a number, with 0 for success, so an unexpected
        // success shows up in the comparison. The task writes to codes by reference; both tasks
        // must finish before this round of the loop ends, which the two waits below see to.
        const auto ask = [&codes](auto request) {
            return Concurrency::spawnOnMainActor([&codes, request]() -> Concurrency::Task<void> {
                auto call = request();
                const auto result = co_await std::move(call);
                codes.push_back(result ? 0 : result.error().code());
            });
        };
        const auto prelogin = ask([] { return VTCarrierLogin::shared().prelogin(); });
        const auto token = ask([] { return VTCarrierLogin::shared().getToken(); });
        const bool mainland = region == std::string("CN");
        ASSERT_TRUE(runMainUntil([&] { return RegionManager::shared().region.wrappedValue().has_value(); }));
        if (mainland) {
            // Time for a request that did not wait to finish and leave a code behind; without it
            // the empty list would prove little.
            Concurrency::MainActor::runFor(std::chrono::milliseconds(200));
            EXPECT_TRUE(codes.empty()) << "both wait for the set-up";
            EXPECT_EQ(carrier->calls, 0);
            APPKVStorage::shared().setPrivacyAgree(true);
            APPKVStorage::shared().enableDataCollectionIfAgreed();
        }
        // Outside mainland China the set-up runs without the terms, and refuses.
        ASSERT_TRUE(Concurrency::runUntilFinished(prelogin));
        ASSERT_TRUE(Concurrency::runUntilFinished(token));
        // In mainland China both reach the client, whose empty answer is a data error; elsewhere
        // both are refused without it.
        EXPECT_EQ(codes, (std::vector<int>{code, code}));
        // Two requests share one set-up: calls counts initialize alone and stays at 1 in mainland
        // China.
        EXPECT_EQ(carrier->calls, mainland ? 1 : 0);
    }
}

TEST_F(StartUp, LifecycleReportsMeasureWholeSecondsBetweenTransitions) {
    // The clock counts nanoseconds and is shared between the test and the delegate's callback, so
    // moving it here is what the delegate reads next. The start value is 5 seconds.
    auto clock = std::make_shared<std::uint64_t>(5'000'000'000ULL);
    AppDelegate::Environment environment;
    environment.continuousClock = [clock] { return *clock; };
    storeConsent();
    const auto app = ApplicationMain::start(std::make_shared<AppDelegate>(environment),
                                            std::make_shared<SceneDelegate>(), {}, {});
    auto& application = UIKit::UIApplication::shared();
    application.enterBackground();  // the first transition only starts the count
    *clock += 59'900'000'000ULL;
    application.enterForeground();
    *clock += 400'000'000ULL;
    application.enterBackground();
    // The app goes to the background twice but reports it once, as the first transition has no
    // earlier one to measure from. The assertion also guards the [0] reads below.
    ASSERT_TRUE(eventsNamed("app_enter_background").size() == 1 &&
                eventsNamed("app_enter_foreground").size() == 1);
    // Durations are cut, not rounded: 59.9 seconds gives 59. The next stretch is 0.4 seconds and
    // gives 0, so the count restarts at each transition; carrying the 0.9 over would make 1.3 and
    // report 1.
    EXPECT_EQ(integerOf(eventsNamed("app_enter_foreground")[0], "duration"), 59);
    EXPECT_EQ(integerOf(eventsNamed("app_enter_background")[0], "duration"), 0);
}

TEST_F(StartUp, APhoneTurnsToPortraitOnly) {
    EXPECT_EQ(AppDelegate::supportedInterfaceOrientations(), AppDelegate::portraitOrientationsMask);
    // In UIKit's mask, portrait is 2 and upside-down portrait is 4, together 6; the two landscape
    // bits, 8 and 16, bring the full mask to 30.
    EXPECT_EQ(AppDelegate::portraitOrientationsMask, 6u);
    EXPECT_EQ(AppDelegate::allOrientationsMask, 30u);
}

TEST_F(StartUp, HeadlessStartUpRunsTheLaunchThenTheScene) {
    storeConsent();
    std::vector<std::string> order;
    AppDelegate::Environment appEnvironment;
    appEnvironment.didRunStep = [&](Step step) {
        // methodExchanges is the last step a launch reports, so it serves as the mark that the
        // launch has finished.
        if (step == Step::methodExchanges) order.push_back("launch finished");
    };
    SceneDelegate::Environment sceneEnvironment;
    sceneEnvironment.didRunStep = [&](SceneDelegate::ConnectStep step) {
        if (step == SceneDelegate::ConnectStep::window) order.push_back("scene window");
    };
    const auto app = ApplicationMain::start(std::make_shared<AppDelegate>(appEnvironment),
                                            std::make_shared<SceneDelegate>(sceneEnvironment), {}, {});
    EXPECT_EQ(order, (std::vector<std::string>{"launch finished", "scene window"}));
    ASSERT_TRUE(app.sceneDelegate->window);
    EXPECT_TRUE(app.sceneDelegate->window->isKeyWindow());
    EXPECT_EQ(UIKit::UIApplication::shared().applicationState(), UIKit::UIApplicationState::active);
}

}  // namespace

}  // namespace StartUpTests

namespace StartUpTests {

// The stream engine's screen is the one the launch hooks install: its toasts show in the scene's toast
// window, and the frames that pace its batches are the display link's.
TEST_F(StartUp, TheLaunchHooksGiveTheStreamEngineItsScreen) {
    ASSERT_FALSE(StreamPresenter::shared()->frameClock()) << "no screen before the launch";
    UIKit::CADisplayLink::reset();  // no link of an earlier launch steps with these frames
    LaunchHooks::install();
    const auto presenter = StreamPresenter::shared();
    const auto clock = presenter->frameClock();
    ASSERT_TRUE(clock);
    int frames = 0;
    auto ticking = clock->onEachFrame([&] { ++frames; });
    // Each frame is stamped a sixtieth of a second after the last one, so the link's time keeps
    // moving forward.
    const auto frame = [] { UIKit::CADisplayLink::frame(UIKit::CADisplayLink::lastFrameTime() + 1.0 / 60); };
    frame();
    frame();
    EXPECT_EQ(frames, 2);
    ticking.cancel();
    frame();
    EXPECT_EQ(frames, 2) << "the frames stop with their subscription";

    const auto scene = UIKit::UIWindowScene::make();
    // No scene is connected in this test, so the toast window is set by hand; the fixture's
    // tear-down releases it.
    Toast::shared().window = std::make_shared<VTToastWindow>(scene);
    presenter->showToast("From the stream");
    const auto toast = Toast::shared().window->toastViewController()->toastContainerView()->toastView();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->contentView()->text(), "From the stream");
    // The hooks also put an account source behind the diagram queue. It is shared by the process,
    // so the test takes it back, as do the other tests here that install the hooks and sign in.
    MermaidTaskPool::setAccountSource(nullptr);
    UIKit::CADisplayLink::reset();
}

// The served setting that picks the inline formula renderer reaches the renderer's choice through
// the launch hooks.
TEST_F(StartUp, TheInlineFormulaRendererChoiceReadsTheServedSetting) {
    // Emptied first, so that finding a reader afterwards proves that the install put it there.
    MathString::newInlineLatexSetting() = nullptr;
    LaunchHooks::install();
    ASSERT_TRUE(MathString::newInlineLatexSetting()) << "nothing reads the served setting";
    // Drops any value already read, since a setting can hold its first value for the run; the one
    // served next is then the first.
    RemoteSettingsManager::shared().resetForTesting();
    applySettings(R"({"ios_new_inline_latex":{"id":1,"value":true}})");
    EXPECT_TRUE(MathString::newInlineLatexSetting()());
    RemoteSettingsManager::shared().resetForTesting();
    // The same reader answered true a moment ago. That it now answers false shows that it looks
    // the setting up when called, and that false is the answer when nothing is served.
    EXPECT_FALSE(MathString::newInlineLatexSetting()());
    MathString::newInlineLatexSetting() = nullptr;
}

// The diagram queue follows the account the launch hooks put behind it: the conversation the
// signed-in account switches to has its diagrams drawn first, and signing out stops the following.
TEST_F(StartUp, TheDiagramQueuePutsTheShownConversationFirst) {
    LaunchHooks::install();
    const auto pool = MermaidTaskPool::make();
    const auto context = AccountManager::shared().login(issuedUser("diagram-user"));
    ASSERT_TRUE(context);
    const auto task = [](std::string session) {
        return MermaidGenerationParams{std::move(session), 1, 0, "graph TD; a-->b", false, nullptr};
    };
    pool->enqueue(task("shown"));
    pool->enqueue(task("other"));
    auto shown = std::make_shared<AppModels::Session>("shown", "Shown", AppModels::SessionType{},
                                                      std::nullopt, AppModels::SessionTitleType{});
    // The second argument also makes the inserted session the current one, which is the change the
    // queue follows. It comes after both tasks are queued, so the order is decided when a task is
    // taken.
    context->sessionManager->insertSession(shown, true);
    auto first = pool->nextTask();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->sessionId, "shown");
    // The first diagram is finished before the next is asked for, so the second answer does not
    // depend on how many may be drawn at once.
    pool->finish(*first);
    EXPECT_EQ(pool->nextTask()->sessionId, "other");
    MermaidTaskPool::setAccountSource(nullptr);
}

// Events name the conversation on the chat page as the launch hooks read it: nobody signed in and
// the new, empty conversation give the empty text; a share preview gives its id like a normal one.
TEST_F(StartUp, EventsNameTheConversationThatTheSignedInAccountShows) {
    LaunchHooks::install();
    EXPECT_EQ(VTEvent::currentChatSessionId(), "");
    const auto context = AccountManager::shared().login(issuedUser("events-user"));
    ASSERT_TRUE(context);
    const auto manager = context->sessionManager;
    // Signing in opens a new conversation, so the empty text that follows comes from the
    // conversation's type, unlike the one above, where there was no account.
    EXPECT_EQ(manager->sessionChanger().currentSession.wrappedValue()->type, AppModels::SessionType::new_);
    EXPECT_EQ(VTEvent::currentChatSessionId(), "");
    manager->insertSession(std::make_shared<AppModels::Session>("chat-7", "", AppModels::SessionType::normal,
                                                                std::nullopt, AppModels::SessionTitleType{}),
                           true);
    EXPECT_EQ(VTEvent::currentChatSessionId(), "chat-7");
    const auto preview = AppModels::Session::makeSharePreview("share-3", {});
    manager->selectSession(preview);
    ASSERT_EQ(manager->sessionChanger().currentSession.wrappedValue(), preview);
    // makeSharePreview puts "share-" before the id it is given, so "share-3" becomes
    // "share-share-3"; the event carries that whole id.
    EXPECT_EQ(VTEvent::currentChatSessionId(), "share-share-3");
    manager->switchToNewSession(false, SessionManager::NewSessionTrigger::userClick);
    EXPECT_EQ(VTEvent::currentChatSessionId(), "");
    // Until here the empty text came from the new conversation; after signing out it must come
    // from the missing account, and the read must cope with that.
    AccountManager::shared().logout(nullptr);
    EXPECT_EQ(VTEvent::currentChatSessionId(), "");
    MermaidTaskPool::setAccountSource(nullptr);
}

}  // namespace StartUpTests

namespace StartUpTests {

// The app's start-up starts no browser: the diagram renderer's browser and page are for the first
// diagram, and an app that shows none rests without them.
TEST_F(StartUp, TheBrowserWaitsForTheFirstDiagram) {
    storeConsent();
    auto& browser = WebKit::detail::Browser::shared();
    // The browser object is shared by the process, so it has to be idle beforehand for the last
    // check to say anything about this launch.
    ASSERT_FALSE(browser.isRunning());
    const auto app = ApplicationMain::start({}, {});
    Concurrency::MainActor::drain();
    // Draining once covers work queued by the launch; the three frames, each with its own drain,
    // also bring out work put off to a later frame.
    for (int frame = 0; frame < 3; ++frame) {
        UIKit::CADisplayLink::frame(UIKit::CADisplayLink::lastFrameTime() + 1.0 / 60);
        Concurrency::MainActor::drain();
    }
    EXPECT_FALSE(browser.isRunning()) << "the browser started with the app";
}

}  // namespace StartUpTests
