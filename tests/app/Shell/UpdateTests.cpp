// The update check against the local service, the optional prompt's rules, the store page and the
// forced update that a client-too-old answer to any request starts.
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Settings.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/storekit/SKStoreProductViewController.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTLoginModal2.hpp"
#include "src/Views/UIKit/VTModalViewController.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastView.hpp"
#include "src/Views/UIKit/VTToastViewController.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/app/Shell/RootViewController.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "src/network/GlobalResponseErrorClientTooOldData.hpp"
#include "src/network/GuestApi.hpp"
#include "tests/app/Shell/ShellFixture.hpp"
#include "tests/support/TestPaths.hpp"
#include "tools/local-service/UpdateService.hpp"

#include <atomic>
#include <filesystem>

namespace UpdateTests {

using StorePage = StoreKit::SKStoreProductViewController;
// The ids are repeated as plain text in the web address set in SetUp, in altAppJson and in several
// expected strings, so a change here has to be made in those places too.
constexpr const char* ownId = "6500000001";
constexpr const char* altId = "7000000002";
constexpr const char* altAppJson =
    R"({"show_content":{"title":"Try Vantorel Lite","detail":"The light app for older phones."},"ios_app_id":"7000000002"})";

// Fixture that points the app's store settings at the local server, so a product page loads over
// HTTP and its requests can be counted. A test picks connectScene to go through the scene
// delegate, or quietScene to wire the managers by hand and start its checks itself.
class Updates : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The address ends in "id" because the product identifier is appended to it: with
        // 6500000001 the page loaded is baseUrl + "/store/app/id6500000001", which is also the
        // path storeRequests counts.
        Foundation::Settings::shared().set(StorePage::productPageURLSetting,
                                           server.baseUrl() + "/store/app/id");
        Foundation::Settings::shared().set(AppStoreManager::productIdSetting, ownId);
        // This address differs from the local product pages on purpose: when it turns up in
        // openedURLs, the fallback through the system was taken and not a page's own control.
        Foundation::Settings::shared().set(AppStoreManager::webURLSetting,
                                           "https://store.example.com/app/id6500000001");
        // Maps a product id to the title its page reports. An id that is not in the map, such as
        // "404" or "1234567890" in the cases below, is one whose page fails to load.
        storePages.pages = {{ownId, "Vantorel"}, {altId, "Vantorel Lite"}};
        LocalService::installStorePages(server, storePages);
        // A launch skips an offer whose key is already stored, so a key left by another test would
        // hide the first offer here.
        APPKVStorage::shared().setAppUpdateShowKey(std::nullopt);
        // openedURLs and connectedScenes live in this shared object, and tests check the first for
        // being empty, so they must start from a reset application.
        UIKit::UIApplication::shared().reset();
    }
    void TearDown() override {
        // Undoes the manual clock of the profile check test here and not in its body, so that it
        // is also undone when an ASSERT ends that body early.
        Concurrency::MainActor::setManualTime(false);
        AlertManager::shared().reset();
        UIKit::UIAnimationClock::finishAll();
        // The settings are shared by the process. Clearing them keeps the next test from loading
        // pages from this test's server address.
        for (const auto* setting : {StorePage::productPageURLSetting, AppStoreManager::productIdSetting,
                                    AppStoreManager::webURLSetting}) {
            Foundation::Settings::shared().set(setting, std::nullopt);
        }
        ShellFixture::TearDown();
    }

    // The app's scene as the scene delegate connects it (the launch check included).
    std::shared_ptr<SceneDelegate> connectScene() {
        // The scene is listed as connected before the delegate hears of it. The fixture does not
        // store the delegate, so the caller holds the returned pointer for as long as the test
        // needs it.
        auto delegate = std::make_shared<SceneDelegate>();
        UIKit::UIApplication::shared().connectedScenes.push_back(scene);
        delegate->willConnect(scene, {});
        return delegate;
    }
    // A scene of the manager's own, without the launch check: the checks below are the only ones.
    std::shared_ptr<UIKit::UIViewController> quietScene() {
        // Kept in the fixture member because the function returns the root controller and not the
        // window.
        window = std::make_shared<UIKit::UIWindow>(scene);
        const auto root = RootViewController::make(UIKit::UIUserInterfaceStyle::unspecified);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        Toast::shared().window = std::make_shared<VTToastWindow>(scene);
        // Wires the manager that is shared at this moment. After
        // UpdateManager::resetSharedForTesting a new one takes its place, so quietScene has to be
        // called again before anything is presented.
        UpdateManager::shared()->windowScene = scene;
        AlertManager::shared().windowScene = scene;
        // The profile check is given no presenter and finds one through the connected scenes;
        // without this entry it would refuse to start.
        UIKit::UIApplication::shared().connectedScenes.push_back(scene);
        return root;
    }
    // Runs one check to its end and returns whether it showed an offer. The captured presenter and
    // source live in the lambda object and not in the coroutine's frame, so run must keep that
    // object until the task is finished.
    bool check(const std::shared_ptr<UIKit::UIViewController>& presenter, UpdateCheckScenario source) {
        return run([presenter, source]() -> Concurrency::Task<bool> {
            auto checking = UpdateManager::shared()->checkForUpdates(presenter, source);
            co_return co_await std::move(checking);
        });
    }
    bool checkFromProfile() {
        return run([]() -> Concurrency::Task<bool> {
            auto checking = UpdateManager::shared()->checkForUpdatesFromProfile();
            co_return co_await std::move(checking);
        });
    }
    // Null when no alert is up, so tests assert on it, or on alertCount, before they follow the
    // pointer.
    static std::shared_ptr<VTModalViewController> topAlert() {
        const auto& stack = AlertManager::shared().alertViewControllerStack();
        return stack.empty() ? nullptr : stack.back().vc;
    }
    static std::size_t alertCount() { return AlertManager::shared().alertViewControllerStack().size(); }
    // An empty string stands for both no toast window and no toast, so a comparison with an
    // expected text simply fails in either case.
    static std::string toastText() {
        const auto& window = Toast::shared().window;
        if (!window) return {};
        const auto toast = window->toastViewController()->toastContainerView()->toastView();
        return toast ? toast->contentView()->text() : std::string();
    }
    // Fires the button's actions directly, with no touch event or hit test, so a button that is
    // covered or still animating reacts as well.
    static void tap(const std::shared_ptr<VTButton>& button) {
        button->sendActions(UIKit::UIControlEvents::touchUpInside);
    }
    // Drains twice: the first pass runs queued work that may start animations, finishing those can
    // queue further work, and the second pass runs that.
    void settle() {
        Concurrency::MainActor::drain();
        UIKit::UIAnimationClock::finishAll();
        Concurrency::MainActor::drain();
    }
    // Counts since the server's last clearRequests, and by exact id. Tests therefore clear first
    // or compare with a count taken before.
    std::size_t storeRequests(const std::string& id) {
        return server.requestsTo("/store/app/id" + id).size();
    }
    // The page the dialog (or the root) presents, once it has loaded.
    static std::shared_ptr<StorePage> presentedPage(const UIKit::UIViewController& from) {
        // The cast gives null while nothing is presented and also while some other kind of
        // controller is, which lets runMainUntil poll for the store page itself.
        return std::dynamic_pointer_cast<StorePage>(from.presentedViewController());
    }

    std::shared_ptr<UIKit::UIWindowScene> scene = UIKit::UIWindowScene::make();
    // Holds the window made by quietScene for the rest of the test; a second call replaces it.
    std::shared_ptr<UIKit::UIWindow> window;
    // Kept as a member so that a test can change the options and install the pages again.
    LocalService::StorePagesOptions storePages;
};

// The client is 0.1.0: only a newer release is offered; anything else is the up-to-date toast.
TEST_F(Updates, TheCheckOffersOnlyANewerReleaseAndAFailureCountsAsNone) {
    const auto root = quietScene();
    struct Case {
        const char* name;
        // Empty makes the loop install a 503 answer in place of the update routes.
        std::optional<std::string> latest;  // none: the check fails
        bool offered;
    };
    // The client's version is 0.1.0. "0.1" must compare equal to it, the absent last part counting
    // as zero, so no offer is made; 0.0.9 is lower in its second part although its last part is
    // higher.
    for (const auto& c :
         {Case{"newer", "0.2.0", true}, Case{"same", "0.1.0", false}, Case{"older", "0.0.9", false},
          Case{"same, longer form", "0.1", false}, Case{"failure", std::nullopt, false}}) {
        SCOPED_TRACE(c.name);
        if (c.latest) {
            LocalService::installUpdateRoutes(server, {.latestVersion = *c.latest, .showKey = c.name});
        } else {
            server.route("GET", "/api/v0/check_client_update", [](const LocalService::Request&) {
                return LocalService::Response::text("down", 503);
            });
        }
        // Forgets the requests of the case before, so that the size of 1 below speaks for this
        // check alone.
        server.clearRequests();
        EXPECT_EQ(check(root, UpdateCheckScenario::checkUpdate), c.offered);
        settle();
        const auto asked = server.requestsTo("/api/v0/check_client_update");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front().query, "scenario=check_update");
        EXPECT_EQ(asked.front().header("x-client-version"), "0.1.0");
        // Cancelling must empty the alert stack and also clear the manager's handle to the alert;
        // the next case then starts with no alert and can expect a count of 0.
        if (c.offered) {
            ASSERT_TRUE(topAlert());
            EXPECT_EQ(topAlert()->modalView()->titleLb()->rawText(), "Version 0.2.0");
            ASSERT_TRUE(topAlert()->modalView()->cancelButton());
            tap(topAlert()->modalView()->cancelButton());
            settle();
            EXPECT_EQ(alertCount(), 0u);
            EXPECT_FALSE(UpdateManager::shared()->updateAlertDismissable);
        } else {
            EXPECT_EQ(alertCount(), 0u);
            // A failed check shows the same toast as an up-to-date client, so the person is not
            // told of the failure.
            EXPECT_EQ(toastText(), Foundation::localizedString("profileCheckForUpdatesNewest"));
        }
    }
    // No store page is opened by a cancel.
    EXPECT_TRUE(UIKit::UIApplication::shared().openedURLs().empty());
}

// A launch shows an offer once per key; the profile shows it whenever asked.
TEST_F(Updates, ALaunchShowsEachOfferOnceAndTheProfileAlways) {
    const auto root = quietScene();
    // The version stays at 0.2.0 and the key alone changes, which shows that a launch decides by
    // the key and not by the version.
    const auto offer = [&](const char* key) {
        LocalService::installUpdateRoutes(server, {.latestVersion = "0.2.0", .showKey = key});
    };
    offer("spring");
    EXPECT_TRUE(check(root, UpdateCheckScenario::launch));
    EXPECT_EQ(APPKVStorage::shared().appUpdateShowKey(), "spring");
    ASSERT_EQ(eventsNamed("update_window_show").size(), 1u);
    EXPECT_EQ(textOf(eventsNamed("update_window_show").front(), "update_window_source"), "auto");
    // Taken just before the repeated launch, because the first check has already loaded the page
    // once.
    const auto pagesBefore = storeRequests(ownId);
    EXPECT_FALSE(check(root, UpdateCheckScenario::launch));
    EXPECT_EQ(storeRequests(ownId), pagesBefore + 1) << "the page is still loaded in advance";
    EXPECT_EQ(eventsNamed("update_window_show").size(), 1u);
    // A check the person asks for ignores the stored key, so the same "spring" offer shows a
    // second time and is counted as a second window.
    EXPECT_TRUE(check(root, UpdateCheckScenario::checkUpdate));
    EXPECT_EQ(eventsNamed("update_window_show").size(), 2u);
    offer("summer");
    EXPECT_TRUE(check(root, UpdateCheckScenario::launch));
    EXPECT_EQ(APPKVStorage::shared().appUpdateShowKey(), "summer");
    settle();
    // Three checks showed an alert (spring at launch, spring on request, summer at launch), yet
    // one is left on the stack.
    EXPECT_EQ(alertCount(), 1u) << "each alert replaced the one before";

    // Update: the page loaded in advance is presented from the root screen, over what it presents.
    root->present(std::make_shared<UIKit::UIViewController>(), false);
    // Root already presents a plain controller here. presentedPage casts to the store page type,
    // so the wait below does not end on that controller.
    tap(topAlert()->modalView()->okButton());
    ASSERT_TRUE(runMainUntil([&] { return presentedPage(*root) != nullptr; }));
    EXPECT_EQ(presentedPage(*root)->productURL(), server.baseUrl() + "/store/app/id" + ownId);
    EXPECT_EQ(presentedPage(*root)->productTitle(), "Vantorel");
    const auto clicks = eventsNamed("button_click");
    ASSERT_FALSE(clicks.empty());
    EXPECT_EQ(textOf(clicks.back(), "button_name"), "update_window_update");
    // The source is "auto" because the alert on screen is the one from the last launch check; the
    // alert asked for in between has been replaced.
    EXPECT_EQ(textOf(clicks.back(), "extra_data"), R"({"update_window_source":"auto"})");
    // The page's own control opens the product through the system.
    presentedPage(*root)->openInStore();
    EXPECT_EQ(UIKit::UIApplication::shared().openedURLs().back(), server.baseUrl() + "/store/app/id" + ownId);
}

// Taps within five seconds of the end of a profile check start nothing; the clock is the test's.
TEST_F(Updates, TheProfileCheckRestsFiveSecondsAfterItEnds) {
    quietScene();
    // Must come before the first check, so that the rest which follows it is measured on the
    // test's clock.
    Concurrency::MainActor::setManualTime(true);
    EXPECT_TRUE(checkFromProfile());
    EXPECT_FALSE(checkFromProfile());
    // 4900 ms is still inside the rest and 4900 + 200 = 5100 ms is past it. The tap refused at
    // 4900 ms must not start the rest anew, or the one at 5100 ms would be refused as well.
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(4900));
    EXPECT_FALSE(checkFromProfile());
    Concurrency::MainActor::advanceTime(std::chrono::milliseconds(200));
    EXPECT_TRUE(checkFromProfile());
    // Five taps led to two requests: a refused tap does not reach the server.
    EXPECT_EQ(server.requestsTo("/api/v0/check_client_update").size(), 2u);
    // Without a scene there is no presenter: nothing starts and the flag does not stay set.
    UIKit::UIApplication::shared().connectedScenes.clear();
    // Six seconds put the second check's rest behind, so the refusal that follows can only come
    // from the absent scene.
    Concurrency::MainActor::advanceTime(std::chrono::seconds(6));
    EXPECT_FALSE(checkFromProfile());
    EXPECT_FALSE(UpdateManager::shared()->checkingUpdate);
}

// "alt_app" decides the texts and the page when its page loads; otherwise this app's page.
TEST_F(Updates, AnAlternativeAppLeadsOnlyWhenItsPageLoads) {
    const auto root = quietScene();
    struct Case {
        const char* name;
        std::string altApp;
        std::string title;
        std::string page;  // the page the update button leads to; empty: the store through the system
    };
    const std::string own = server.baseUrl() + "/store/app/id" + ownId;
    const std::string alt = server.baseUrl() + "/store/app/id" + altId;
    // When the alternative page loads, the alternative app's texts are used even if it has none:
    // the second case expects an empty title, not "Version 0.2.0". With the id "404", which has no
    // page, or with no id, both the text and the page fall back to this app's own.
    for (const auto& c : {
             Case{"its page loads", altAppJson, "Try Vantorel Lite", alt},
             Case{"without texts of its own", R"({"ios_app_id":"7000000002"})", "", alt},
             Case{"its page fails", R"({"show_content":{"title":"X","detail":"Y"},"ios_app_id":"404"})",
                  "Version 0.2.0", own},
             Case{"no id", R"({"show_content":{"title":"X","detail":"Y"}})", "Version 0.2.0", own},
         }) {
        SCOPED_TRACE(c.name);
        LocalService::installUpdateRoutes(server, {.latestVersion = "0.2.0", .altAppJson = c.altApp});
        ASSERT_TRUE(check(root, UpdateCheckScenario::checkUpdate));
        settle();
        ASSERT_TRUE(topAlert());
        EXPECT_EQ(topAlert()->modalView()->titleLb()->rawText(), c.title);
        tap(topAlert()->modalView()->okButton());
        ASSERT_TRUE(runMainUntil([&] { return presentedPage(*root) != nullptr; }));
        EXPECT_EQ(presentedPage(*root)->productURL(), c.page);
        // Closes the store page before the next case; otherwise the wait for presentedPage would
        // end at once on the old page.
        root->dismiss(false);
        settle();
    }
    // No offer without top-level texts, whatever "alt_app" holds.
    LocalService::installUpdateRoutes(
        server,
        {.latestVersion = "0.2.0", .showContent = std::nullopt, .altAppJson = std::string(altAppJson)});
    EXPECT_FALSE(check(root, UpdateCheckScenario::checkUpdate));
    // Neither page loads: the update button opens the store's web address.
    server.route("GET", std::string("/store/app/id") + ownId,
                 [](const LocalService::Request&) { return LocalService::Response::text("gone", 404); });
    // With no alternative app in the answer, this app's page is the one candidate, and its route
    // now answers 404.
    LocalService::installUpdateRoutes(server, {.latestVersion = "0.2.0"});
    ASSERT_TRUE(check(root, UpdateCheckScenario::checkUpdate));
    settle();
    tap(topAlert()->modalView()->okButton());
    settle();
    EXPECT_EQ(UIKit::UIApplication::shared().openedURLs().back(),
              "https://store.example.com/app/id6500000001");
}

// A missing id means this app's own product, taken from the settings, while an empty string is an
// invalid id. Failures come back as values whose kind tells a time limit from an error of the
// store page.
TEST_F(Updates, TheStorePageLoadsByIdentifierAndFailsTypedOrOnTime) {
    // The server's thread asks it after the test body may have returned.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    storePages.held = {{"8000000003", true}};
    // The map now holds the slow product alone. The loads of this app's page below still succeed,
    // so they rely on the routes that SetUp installed staying in place after the second install.
    storePages.pages = {{"8000000003", "Slow"}};
    storePages.holdUntil = [release] { return release->load(); };
    LocalService::installStorePages(server, storePages);
    // The default limit is 200 times the 50'000'000 given to the slow product, so the other loads
    // end by their answer and not by the clock.
    const auto load = [&](std::optional<std::string> id, std::uint64_t limit = 10'000'000'000) {
        return run([id, limit]() -> Concurrency::Task<AppStoreManager::LoadResult> {
            auto loading = AppStoreManager::loadStoreViewController(id, limit);
            co_return co_await std::move(loading);
        });
    };
    const auto own = load(std::nullopt);
    ASSERT_TRUE(own);
    EXPECT_EQ((*own)->productURL(), server.baseUrl() + "/store/app/id" + ownId);
    EXPECT_FALSE((*own)->presentingViewController()) << "loaded, not presented";
    const auto again = load(std::nullopt);
    ASSERT_TRUE(again);
    // Two loads give two controllers and two requests, so each caller can present its page without
    // sharing it with another.
    EXPECT_NE(*own, *again) << "nothing is cached";
    EXPECT_EQ(storeRequests(ownId), 2u);

    struct Case {
        const char* name;
        std::optional<std::string> id;
        StoreKit::SKError::Code code;
        long status;
    };
    // An unknown but well-formed id carries the server's 404. The two malformed ones are refused
    // as parameters and carry status 0, as there is no HTTP answer to report.
    for (const auto& c :
         {Case{"unknown product", "1234567890", StoreKit::SKError::Code::loadFailed, 404},
          Case{"not an identifier", "../../etc", StoreKit::SKError::Code::invalidParameter, 0},
          Case{"empty", "", StoreKit::SKError::Code::invalidParameter, 0}}) {
        SCOPED_TRACE(c.name);
        const auto failed = load(c.id);
        ASSERT_FALSE(failed);
        // An ASSERT, because the next two lines follow error().internal, which is read here for
        // this kind alone.
        ASSERT_EQ(failed.error().kind, AppStoreManager::LoadError::Kind::internalError);
        EXPECT_EQ(failed.error().internal->code, c.code);
        EXPECT_EQ(failed.error().internal->status, c.status);
    }
    // A store that does not answer ends in the time limit (shortened here), not in its answer.
    const auto slow = load(std::string("8000000003"), 50'000'000);
    ASSERT_FALSE(slow);
    EXPECT_TRUE(slow.error().isTimeout());
    // Lets the server finish the held request; its callback owns a share of the flag, so the flag
    // outlives this function.
    release->store(true);
}

// Any request answered with 40005 starts the dialog: once per run, with no way to close it.
TEST_F(Updates, AClientTooOldAnswerToAnyRequestShowsTheDialogThatCannotBeClosed) {
    // The first path is the one askRegion requests and the second is the launch check's, so both
    // ways into the forced update are refused.
    for (const auto* path : {"/api/v0/ip_to_country_code", "/api/v0/check_client_update"}) {
        server.route("GET", path,
                     [](const LocalService::Request&) { return LocalService::clientTooOldResponse(); });
    }
    // The result of the request is dropped: what matters is the dialog that the refusal brings up.
    const auto askRegion = [&] {
        run([]() -> Concurrency::Task<bool> {
            auto asking = GuestContext::shared().api->ipToRegion();
            co_return (co_await std::move(asking)).has_value();
        });
        settle();
    };
    askRegion();  // before the scene connects: nothing, and nothing remembered
    // Had the early refusal set this flag, the dialog could not appear once a scene is there,
    // since it shows once per run.
    EXPECT_FALSE(UpdateManager::shared()->forceUpdating);
    const auto delegate = connectScene();  // its launch check is refused too
    // The alert is waited for because the launch check runs on its own after the scene connects.
    ASSERT_TRUE(runMainUntil([&] { return alertCount() == 1; }));
    askRegion();
    askRegion();
    settle();
    ASSERT_EQ(alertCount(), 1u) << "one dialog for many refusals";
    const auto dialog = topAlert();
    EXPECT_EQ(dialog->modalView()->titleLb()->rawText(),
              Foundation::localizedString("forceUpdateDialogTitle"));
    EXPECT_FALSE(dialog->modalView()->cancelButton()) << "no cancel button";
    EXPECT_EQ(storeRequests(ownId), 0u) << "no preload without an alternative app";

    tap(dialog->modalView()->okButton());
    tap(dialog->modalView()->okButton());  // a double tap runs the action once
    ASSERT_TRUE(runMainUntil([&] { return presentedPage(*dialog) != nullptr; }));
    settle();
    // Two taps, one load: the second tap came while the first was still being handled.
    EXPECT_EQ(storeRequests(ownId), 1u);
    const auto page = presentedPage(*dialog);
    EXPECT_EQ(page->productURL(), server.baseUrl() + "/store/app/id" + ownId);
    page->done();
    settle();
    EXPECT_FALSE(dialog->presentedViewController());
    EXPECT_EQ(topAlert(), dialog) << "the dialog is still there after the store page closes";
    // Empties the handle that belongs to the optional prompt. The forced dialog must not hang on
    // it, so it has to stay on the stack.
    UpdateManager::shared()->updateAlertDismissable.reset();
    settle();
    EXPECT_EQ(topAlert(), dialog);

    // The page fails to load now: the store opens through the system and the dialog stays.
    server.route("GET", std::string("/store/app/id") + ownId,
                 [](const LocalService::Request&) { return LocalService::Response::text("gone", 404); });
    tap(dialog->modalView()->okButton());
    // Waiting for a non-empty list works because nothing earlier in this test opened an address;
    // the page shown before was presented inside the app.
    ASSERT_TRUE(runMainUntil([&] { return !UIKit::UIApplication::shared().openedURLs().empty(); }));
    EXPECT_EQ(UIKit::UIApplication::shared().openedURLs().back(),
              "https://store.example.com/app/id6500000001");
    settle();
    EXPECT_EQ(topAlert(), dialog);
}

TEST_F(Updates, TheServersAlternativeAppIsShownWhenItsPageLoadsInAdvance) {
    struct Case {
        const char* name;
        std::string altApp;
        std::string title;
        std::string page;
    };
    const std::string own = server.baseUrl() + "/store/app/id" + ownId;
    const std::string alt = server.baseUrl() + "/store/app/id" + altId;
    // Builds the alternative app's JSON around the given id: altId names a page that loads, "404"
    // one that does not.
    const auto altFor = [](const char* id) {
        return std::string(R"({"show_content":{"title":"Try Vantorel Lite","detail":"d"},"ios_app_id":")") +
               id + "\"}";
    };
    // An empty title stands for the localized standard title, which is looked up in the loop.
    for (const auto& c : {Case{"its page loads", altFor(altId), "Try Vantorel Lite", alt},
                          Case{"its page fails", altFor("404"), "", own},
                          Case{"no id", R"({"show_content":{"title":"T","detail":"d"}})", "", own}}) {
        SCOPED_TRACE(c.name);
        // The forced dialog appears once per manager, so each case needs a new one. The reset
        // comes before quietScene, which hands the scene to the new manager.
        UpdateManager::resetSharedForTesting();
        AlertManager::shared().reset();
        const auto root = quietScene();
        // Has to happen before presentForceUpdate, whose load in advance is part of the counts
        // checked at the end.
        server.clearRequests();
        Concurrency::spawnOnMainActor([alt = c.altApp]() -> Concurrency::Task<void> {
            // Wraps the case's JSON in a complete 40005 answer, so the decoder is exercised as
            // well. The result is nested: the outer level or the inner one may be empty, and
            // either way no alternative app is passed on.
            const auto data = Http::GlobalResponseErrorClientTooOldData::decode(
                R"({"code":40005,"data":{"alt_app":)" + alt + "}}");
            UpdateManager::shared()->presentForceUpdate(data && *data ? (*data)->altApp : std::nullopt);
            co_return;
        });
        ASSERT_TRUE(runMainUntil([&] { return alertCount() == 1; }));
        const auto dialog = topAlert();
        const auto title = c.title.empty() ? Foundation::localizedString("forceUpdateDialogTitle") : c.title;
        EXPECT_EQ(dialog->modalView()->titleLb()->rawText(), title);
        for (int round = 0; round < 2; ++round) {  // the preloaded page first, a fresh one after it
            tap(dialog->modalView()->okButton());
            ASSERT_TRUE(runMainUntil([&] { return presentedPage(*dialog) != nullptr; }));
            EXPECT_EQ(presentedPage(*dialog)->productURL(), c.page);
            presentedPage(*dialog)->done();
            settle();
        }
        const bool loadsAlt = c.page == alt;
        // Alternative page: one load in advance, used by the first tap, and a fresh one for the
        // second make 2, with 0 for this app's page. In the other cases nothing of this app's page
        // is loaded in advance, so two taps make its 2; the failed load for "404" goes to another
        // path and is not counted.
        EXPECT_EQ(storeRequests(altId), loadsAlt ? 2u : 0u);
        EXPECT_EQ(storeRequests(ownId), loadsAlt ? 0u : 2u);
    }
}

// The dialog as the user sees it, light and dark.
TEST_F(Updates, ForcedUpdateSnapshots) {
    const auto folder = VtTest::binaryDir() / "snapshots";
    std::filesystem::create_directories(folder);
    for (const auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
        const bool dark = style == UIKit::UIUserInterfaceStyle::dark;
        // The style is set and announced before the scene is built, so the dialog is laid out and
        // drawn in it from the start.
        UIKit::UIScreen::main().userInterfaceStyle = style;
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        UpdateManager::resetSharedForTesting();
        AlertManager::shared().reset();
        quietScene();
        UpdateManager::shared()->presentForceUpdate(std::nullopt);
        ASSERT_TRUE(runMainUntil([&] { return alertCount() == 1; }));
        // Finishes the dialog's presentation animation, so that the picture shows its final state.
        settle();
        const auto image = Render::Snapshot::ofScene(*scene, 2);
        ASSERT_TRUE(image);
        EXPECT_TRUE(Render::Snapshot::writePNG(
            *image,
            (folder / (std::string("forced-update-") + (dark ? "dark" : "light") + ".png")).string()));
        // Checks one pixel near the corner: its red must be below 0.3 in the dark style and not in
        // the light one. The files written above are not compared with anything.
        const auto corner = image->pixelColor(10, 10);
        EXPECT_EQ(corner.red < 0.3, dark);
    }
    // The screen is shared by the process, so the light style is put back and announced for the
    // tests that follow.
    UIKit::UIScreen::main().userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
    UIKit::UIApplication::shared().traitEnvironmentDidChange();
}

}  // namespace UpdateTests
