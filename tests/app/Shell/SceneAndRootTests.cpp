/*
 * Drives the root view controller and the scene delegate through launches, links, theme changes,
 * overlays and sign-outs, then reads the resulting screens, windows and server requests. The
 * fixtures stack: one builds users and the root alone, the next connects a delegate to a window
 * scene, and the last adds local proof-of-work, conversation and completion services for accounts
 * with issued tokens. State passes through shared singletons such as the account manager, the
 * key-value storage and the toast windows, so what is stored before the root is built decides its
 * first screen. Much of the work lands on the main actor later, so tests drain it or pump it until
 * a condition holds before they read results.
 */
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Login/LoginViewModelBirthdayVC.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/PromptInputView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SendButton.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceInputButton.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopView.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/Pages/Welcome/WelcomeViewController.hpp"
#include "src/Views/UIKit/ThemeAdapter.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTLoadingToastWindow.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastView.hpp"
#include "src/Views/UIKit/VTToastViewController.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/app/Account/ModelConfig.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/app/Shell/RootViewController.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "src/foundation/NotificationNames.hpp"
#include "src/foundation/Typography.hpp"
#include "src/network/Api.hpp"
#include "src/network/GuestApi.hpp"
#include "tests/app/Shell/ShellFixture.hpp"
#include "tests/support/HostEvents.hpp"
#include "tools/local-service/CompletionService.hpp"
#include "tools/local-service/ConversationService.hpp"
#include "tools/local-service/PowService.hpp"

#include <any>
#include <optional>
#include <typeinfo>

namespace SceneAndRootTests {

namespace {

// Lists the navigation stack from bottom to top, so one comparison checks both which screens are
// there and their order. The names are those the controllers report, not C++ type names: the
// birthday step appears as "LoginViewModel.BirthdayVC".
std::vector<std::string> stackOf(const RootViewController& root) {
    std::vector<std::string> names;
    for (const auto& controller : root.viewControllers()) names.emplace_back(controller->className());
    return names;
}

class RootScreen : public ShellFixture {
  protected:
    // Overwrites needBirthday even when the argument is left out, so nullopt clears whatever
    // issuedUser put there. With true the root adds the birthday step; with false, or with nothing
    // known, it goes on to the welcome or chat screen.
    AppModels::User rootUser(const std::string& id, std::optional<bool> needBirthday = std::nullopt) {
        auto user = issuedUser(id);
        user.needBirthday = needBirthday;
        return user;
    }
};

TEST_F(RootScreen, WithoutAnAccountTheLoginScreenInItsGuestForm) {
    const auto root = RootViewController::make(UIKit::UIUserInterfaceStyle::dark);
    ASSERT_EQ(stackOf(*root), (std::vector<std::string>{"LoginViewController"}));
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(root->topViewController())->isGuestLogin());
    EXPECT_EQ(root->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::dark);
    // With a single screen on the stack there is nothing to go back to, so the gesture has to
    // refuse.
    EXPECT_FALSE(root->gestureRecognizerShouldBegin(*root->interactivePopGestureRecognizer()));
    // The style given to make holds until the view loads, and loading puts the override back to
    // unspecified. That is why the style is checked once before this call and once after it.
    root->loadViewIfNeeded();
    EXPECT_EQ(root->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::unspecified);
}

TEST_F(RootScreen, APendingBirthdayPutsItsStepOnTopOfTheLoginScreenAndTheSwipeBackNeverStartsThere) {
    // The login comes before make because the root picks its stack from the account while it is
    // being built.
    AccountManager::shared().login(rootUser("b", true));
    const auto root = RootViewController::make(UIKit::UIUserInterfaceStyle::light);
    ASSERT_EQ(stackOf(*root), (std::vector<std::string>{"LoginViewController", "LoginViewModel.BirthdayVC"}));
    EXPECT_FALSE(std::dynamic_pointer_cast<LoginViewController>(root->viewControllers()[0])->isGuestLogin());
    const auto step = std::dynamic_pointer_cast<LoginViewModel::BirthdayVC>(root->topViewController());
    ASSERT_TRUE(step);
    // The delegate is a weak reference, so it is locked before the comparison. It must be the very
    // login screen underneath, which the stack keeps alive.
    EXPECT_EQ(step->delegate.lock(), root->viewControllers()[0]);
    // Two screens are on the stack here, so depth alone would allow the swipe; the birthday step
    // being on top is what refuses it.
    EXPECT_FALSE(root->gestureRecognizerShouldBegin(*root->interactivePopGestureRecognizer()));
    // Another screen of the login flow on top may be swiped back from.
    root->pushViewController(LoginViewController::make(false), false);
    EXPECT_TRUE(root->gestureRecognizerShouldBegin(*root->interactivePopGestureRecognizer()));
    // A screen outside the flow too.
    root->pushViewController(SessionViewController::make(), false);
    EXPECT_TRUE(root->gestureRecognizerShouldBegin(*root->interactivePopGestureRecognizer()));
}

// A needBirthday of false takes the launch past the birthday step, and the welcome flag, not yet
// stored, then selects the welcome page.
TEST_F(RootScreen, TheWelcomePageOnlyUntilTheUserBeginsFromItOnce) {
    AccountManager::shared().login(rootUser("w", false));
    const auto root = RootViewController::make(UIKit::UIUserInterfaceStyle::unspecified);
    ASSERT_EQ(stackOf(*root), (std::vector<std::string>{"WelcomeViewController"}));
    // Declared before the subscription that captures it by reference, so it is destroyed after
    // that subscription.
    int willChange = 0;
    auto watching =
        APPKVStorage::shared().objectWillChange().sink([&](const Combine::Void&) { ++willChange; });
    const auto welcome = std::dynamic_pointer_cast<WelcomeViewController>(root->topViewController());
    ASSERT_TRUE(welcome);
    // The button is tapped through a real window, so the root needs a scene, a visible window and
    // a finished layout; without the layout the button would have no settled bounds to aim at.
    const auto scene = UIKit::UIWindowScene::make();
    const auto window = std::make_shared<UIKit::UIWindow>(scene);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    EXPECT_FALSE(root->gestureRecognizerShouldBegin(*root->interactivePopGestureRecognizer()));
    // The start button, tapped twice through the window, begins once.
    const auto& start = *welcome->startButton();
    // sendTouch takes window coordinates, so the middle of the button is converted from the
    // button's own space first.
    const auto at = start.convertPointTo({start.bounds().midX(), start.bounds().midY()}, window.get());
    // The taps run from 1.0 to 1.05 and from 1.2 to 1.25, with no drain between them. The second
    // therefore arrives before the test has let the main actor finish what the first one started.
    for (double t : {1.0, 1.2}) {
        window->sendTouch(1, UIKit::UITouchPhase::began, at, t);
        window->sendTouch(1, UIKit::UITouchPhase::ended, at, t + 0.05);
    }
    Concurrency::MainActor::drain();
    // A single chat screen shows that the second tap did not push another one, and that the
    // welcome page was replaced and not left underneath.
    EXPECT_EQ(stackOf(*root), (std::vector<std::string>{"SessionViewController"}));
    EXPECT_TRUE(APPKVStorage::shared().appWelcomeShowed());
    EXPECT_GE(willChange, 1);
    // A second root built from the same storage stands for the next launch: the stored flag now
    // takes it straight to the chat screen.
    EXPECT_EQ(stackOf(*RootViewController::make(UIKit::UIUserInterfaceStyle::unspecified)),
              (std::vector<std::string>{"SessionViewController"}));
}

class Scene : public RootScreen {
  protected:
    // Connects a new delegate to the fixture's scene, passing the links the launch was opened
    // with. The callback captures the fixture and appends to steps without clearing it, so a test
    // that compares the steps should connect once.
    std::shared_ptr<SceneDelegate> connect(const std::vector<std::string>& urls = {}) {
        SceneDelegate::Environment environment;
        environment.didRunStep = [this](SceneDelegate::ConnectStep step) { steps.push_back(step); };
        auto delegate = std::make_shared<SceneDelegate>(environment);
        delegate->willConnect(scene, urls);
        return delegate;
    }
    // Gives null when the window's root is of another class, so a wrong root shows up as a failed
    // assertion and not as a bad cast.
    std::shared_ptr<RootViewController> rootOf(const SceneDelegate& delegate) {
        return std::dynamic_pointer_cast<RootViewController>(delegate.window->rootViewController());
    }

    std::shared_ptr<UIKit::UIWindowScene> scene = UIKit::UIWindowScene::make();
    std::vector<SceneDelegate::ConnectStep> steps;
};

TEST_F(Scene, ConnectingBuildsTheWindowsAndHandsOutTheSceneInOrder) {
    std::vector<std::string> handedOut;
    auto& hooks = ShellHooks::shared();
    // Both hooks are set before connecting, because the scene is handed out inside willConnect and
    // hooks set afterwards would miss it.
    hooks.hCaptchaManagerScene = [&](const std::shared_ptr<UIKit::UIWindowScene>&) {
        handedOut.push_back("hcaptcha");
    };
    hooks.captchaManagerScene = [&](const std::shared_ptr<UIKit::UIWindowScene>&) {
        handedOut.push_back("captcha");
    };
    const auto delegate = connect();
    using S = SceneDelegate::ConnectStep;
    // The whole list is compared, so a missing, added or moved step fails. The order carries
    // meaning: the stored theme is on the window before the root is built, and the launch links
    // come last, when the root and the toast windows exist.
    EXPECT_EQ(steps,
              (std::vector<S>{S::window, S::storedThemeOnWindow, S::rootViewController, S::toastWindows,
                              S::sceneHandedOut, S::keyAndVisible, S::launchUpdateCheck,
                              S::storedThemeOnAdapters, S::themeObserver, S::launchURLs}));
    // The hooks run one after the other within the single hand-out step, so their order needs this
    // check of its own.
    EXPECT_EQ(handedOut, (std::vector<std::string>{"hcaptcha", "captcha"}));
    EXPECT_EQ(UpdateManager::shared()->windowScene.lock(), scene);
    EXPECT_EQ(AlertManager::shared().windowScene.lock(), scene);
    // The application lists the windows in the order they came: the app's own window first, then
    // the loading overlay, then the toasts.
    const auto& windows = UIKit::UIApplication::shared().windows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0], delegate->window.get());
    EXPECT_EQ(windows[1], Loading::shared().window.get());
    EXPECT_EQ(windows[2], Toast::shared().window.get());
    EXPECT_TRUE(delegate->window->isKeyWindow());
    EXPECT_FALSE(delegate->window->isHidden());
    ASSERT_TRUE(rootOf(*delegate));
    EXPECT_EQ(delegate->themeAdapters().size(), 1u);  // the window; no captcha manager here

    EXPECT_TRUE(server.requestsTo("/api/v0/check_client_update").empty());  // a task, not awaited
    // The request leaves some time after connect has returned, so the main actor is pumped until
    // the server has seen it; reading the query at once would find an empty list.
    ASSERT_TRUE(runMainUntil([&] { return !server.requestsTo("/api/v0/check_client_update").empty(); }));
    EXPECT_EQ(server.requestsTo("/api/v0/check_client_update").front().query, "scenario=launch");
}

TEST_F(Scene, LinksOfTheAppsSchemeGoToTheLaunchTaskPoolEverythingElseToWeChat) {
    AccountManager::shared();  // nobody signed in: the app's links wait
    // The scheme is matched with its case. Of these four links just the lower-case "vtrl" one
    // joins the pool, which gives one pending task; the upper-case one, the foreign scheme and the
    // malformed "%%" go to WeChat.
    const auto delegate = connect({"vtrl://chat/new", "VTRL://chat/new", "wx123://oauth?code=1", "%%"});
    EXPECT_EQ(LaunchTaskPool::shared().pendingTasks().size(), 1u);
    std::vector<std::string> toWeChat;
    // The vendor log can hold calls of several kinds, so those for opening a link are picked by
    // name before their url is read.
    for (const auto& call : Vendor::CallLog::callsOf("wechat")) {
        if (call.name == "handle_open_url") toWeChat.push_back(call.details.at("url"));
    }
    // The one-time code of a sign-in link is never written down.
    EXPECT_EQ(toWeChat, (std::vector<std::string>{"VTRL://chat/new", "wx123://oauth", "%%"}));

    // A user activity takes another route than an opened link: even with the app's own scheme it
    // goes to WeChat's universal link handler, and the pool stays at one task.
    delegate->continueUserActivity("vtrl://chat/share?share_id=x");
    EXPECT_EQ(LaunchTaskPool::shared().pendingTasks().size(), 1u);
    EXPECT_EQ(Vendor::CallLog::callsOf("wechat").back().name, "handle_open_universal_link");
    // A link opened while the app runs reaches the scene through the application.
    auto& application = UIKit::UIApplication::shared();
    // connect hands the scene to the delegate but does not list it with the application, so it is
    // added here before the link is delivered through the application.
    application.connectedScenes.push_back(scene);
    ASSERT_TRUE(application.deliverURL("vtrl://chat/share?share_id=later"));
    // The link is passed on through the main actor, so the pool grows from one task to two after
    // this drain.
    Concurrency::MainActor::drain();
    ASSERT_EQ(LaunchTaskPool::shared().pendingTasks().size(), 2u);
    // The expiry is read back from the task itself, so the comparison covers the kind of task and
    // the share id "later" without having to predict a time.
    EXPECT_EQ(LaunchTaskPool::shared().pendingTasks().back(),
              LaunchTask::openShare("later", LaunchTaskPool::shared().pendingTasks().back().expire()));
}

TEST_F(Scene, ALaunchLinkRunsOnTheRestoredAccount) {
    AccountManager::shared().login(rootUser("linked"));
    // The login stored the account; dropping the shared manager makes the next use of it read that
    // account back from storage, as a new process would.
    AccountManager::resetSharedForTesting();  // the next launch restores it
    connect({"vtrl://chat/new"});
    // With nobody signed in the same link would stay pending. With a restored account it leaves
    // the queue at once and becomes one runner.
    EXPECT_TRUE(LaunchTaskPool::shared().pendingTasks().empty());
    ASSERT_EQ(LaunchTaskPool::shared().runners().size(), 1u);
}

TEST_F(Scene, AThemeChangeReachesTheWindowOnlyWhenItCarriesATheme) {
    const auto delegate = connect();
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // The key is right but the value is a string and not a VTColorTheme. std::any gives a value
    // back only as its exact type, so this notification carries no theme.
    center.post(
        Foundation::Notification{NotificationName::themeChange,
                                 nullptr,
                                 {{NotificationName::themeChangeObjectKey, std::any(std::string("dark"))}}});
    // This one has no user info at all. Both are drained together, and the style must still be
    // unspecified afterwards.
    center.post(NotificationName::themeChange);
    Concurrency::MainActor::drain();
    EXPECT_EQ(delegate->window->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::unspecified);
    center.post(
        Foundation::Notification{NotificationName::themeChange,
                                 nullptr,
                                 {{NotificationName::themeChangeObjectKey, std::any(VTColorTheme::dark)}}});
    // The post alone changes nothing yet, because the observer runs on the main queue; the same
    // check after the drain gives dark.
    EXPECT_EQ(delegate->window->overrideUserInterfaceStyle(),
              UIKit::UIUserInterfaceStyle::unspecified);  // main queue
    Concurrency::MainActor::drain();
    EXPECT_EQ(delegate->window->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::dark);
    // The theme has to reach the root controller as well as the window that holds it.
    EXPECT_EQ(delegate->window->rootViewController()->overrideUserInterfaceStyle(),
              UIKit::UIUserInterfaceStyle::dark);
}

TEST_F(Scene, WhileTheLoadingOverlayIsAskedForTheScreensBelowTakeNoTouches) {
    const auto delegate = connect();
    // In stepped mode animation time moves just when advance is called, so each phase of the
    // overlay can be held still while a click is tried. The mode is global and is put back at the
    // end of the test.
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
    int taps = 0;
    // The probe is added to the app's own window, below the overlay's, so its counter rises
    // exactly when a click gets past the overlay.
    auto probe = UIKit::UIButton::make();
    probe->addAction([&](UIKit::UIControl&) { ++taps; }, UIKit::UIControlEvents::touchUpInside);
    delegate->window->addSubview(probe);
    probe->setFrame({20, 300, 120, 44});
    // Clicks as the window host delivers them: to the topmost window that takes the touch.
    Render::detail::HostInput input{1};
    double now = 100;
    // Each host event gets a time 0.1 after the one before, so time runs forward across clicks.
    // The windows are asked for again at every event, so an overlay that has just appeared or gone
    // is taken into account.
    const auto click = [&] {
        for (const auto& e : VtTest::hostClick(*probe, *delegate->window))
            input.handle(e, scene->windowsByLevel(), now += 0.1);
    };
    // A first click with no overlay proves that the probe can be reached; without it, a count that
    // never rose would prove nothing.
    click();
    EXPECT_EQ(taps, 1);
    struct Step {
        const char* what;
        double seconds;
        int taps;
    };
    Loading::shared().show(std::nullopt, {VTLoadingToastOptions::delay(0.3)});
    // With a delay of 0.3 the first click comes at 0.1, before the overlay shows, and the second
    // at 0.6, when it does. Both leave the count at 1, because touches are held back from the
    // moment the overlay is asked for.
    for (const Step& step : {Step{"asked for, not yet shown", 0.1, 1}, Step{"shown", 0.5, 1}}) {
        UIKit::UIAnimationClock::advance(step.seconds);
        click();
        EXPECT_EQ(taps, step.taps) << step.what;
    }
    Loading::shared().hide();
    // At 0.1 after hide the overlay is still fading and keeps the click, so the count stays at 1.
    // At 0.4 in total it is gone, and the click makes it 2.
    for (const Step& step : {Step{"fading out", 0.1, 1}, Step{"gone", 0.3, 2}}) {
        UIKit::UIAnimationClock::advance(step.seconds);
        click();
        EXPECT_EQ(taps, step.taps) << step.what;
    }
    // A clear mask shows only the card, and still nothing below takes a touch.
    Loading::shared().show(std::nullopt, {VTLoadingToastOptions::backgroundColor(UIKit::UIColor::clear())});
    UIKit::UIAnimationClock::advance(0.5);
    click();
    EXPECT_EQ(taps, 2) << "clear mask";
    Loading::shared().hide();
    // The time for the fade has to pass before the next click, which then gets through and brings
    // the count to 3.
    UIKit::UIAnimationClock::advance(0.5);
    click();
    EXPECT_EQ(taps, 3);
    // Later tests share the clock, so the mode must be put back. The checks since the switch are
    // EXPECTs, which do not leave the test; an ASSERT in between could skip this line.
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
}

TEST_F(Scene, ASignOutClosesWhatTheRootPresentsAndTheChatScreenGoesBackToLogin) {
    // With the welcome page marked as seen, a signed-in launch opens on the chat screen, where the
    // sign-out has to start.
    APPKVStorage::shared().setAppWelcomeShowed(true);
    AccountManager::shared().login(rootUser("out"));
    const auto delegate = connect();
    const auto root = rootOf(*delegate);
    ASSERT_EQ(stackOf(*root), (std::vector<std::string>{"SessionViewController"}));
    // Presented without animation, so the screen is already up when the next line asks for it.
    root->present(std::make_shared<UIKit::UIViewController>(), false);
    ASSERT_TRUE(root->presentedViewController());

    // Null names no particular account, so the current one is signed out; a later test passes the
    // account it means.
    AccountManager::shared().logout(nullptr);
    // The dismissal and the stack's replacement end with their animations.
    ASSERT_TRUE(runMainUntil([&] {
        return !root->presentedViewController() &&
               stackOf(*root) == std::vector<std::string>{"LoginViewController"};
    }));
    ASSERT_EQ(stackOf(*root), (std::vector<std::string>{"LoginViewController"}));
    // After a sign-out the login screen comes in its account form, unlike a launch that finds no
    // account.
    EXPECT_FALSE(std::dynamic_pointer_cast<LoginViewController>(root->topViewController())->isGuestLogin());
    EXPECT_EQ(rootOf(*delegate), root);  // the root controller itself stays
}

TEST_F(Scene, AGlobalSignOutCodeSignsOutOnlyTheAccountThatMadeTheRequest) {
    // The service no longer takes the first account's token.
    auto stale = rootUser("stale");
    ASSERT_TRUE(accounts->closeSession(stale.token));
    connect();
    auto& manager = AccountManager::shared();
    // The second login replaces the first account, but staleContext keeps the old context and its
    // api usable, so a request can still go out with the old token.
    const auto staleContext = manager.login(stale);
    const auto fresh = manager.login(rootUser("fresh"));
    Concurrency::MainActor::drain();
    // The old account's request answers after the switch: the current account stays.
    auto handle = Concurrency::spawnOnMainActor([api = staleContext->api]() -> Concurrency::Task<bool> {
        auto asking = api->currentUser();
        co_return (co_await std::move(asking)).has_value();
    });
    ASSERT_TRUE(Concurrency::runUntilFinished(handle));
    // The refusal itself has to reach the caller; otherwise the unchanged account below would
    // prove nothing.
    EXPECT_FALSE(*handle.result());
    EXPECT_EQ(manager.accountContext().wrappedValue(), fresh);

    // The current account's own request, once the service no longer takes its token, signs it out,
    // with the toast in the toast window.
    ASSERT_TRUE(runMainUntil([&] { return fresh->user().email == routes.email; })) << "its sign-in refreshed";
    ASSERT_TRUE(accounts->closeSession(fresh->user().token));
    auto own = Concurrency::spawnOnMainActor([api = fresh->api]() -> Concurrency::Task<void> {
        auto asking = api->currentUser();
        (void)co_await std::move(asking);
    });
    ASSERT_TRUE(Concurrency::runUntilFinished(own));
    // The sign-out follows the refused answer on the main actor, so it is waited for and not
    // expected as soon as the request has finished.
    ASSERT_TRUE(runMainUntil([&] { return !manager.accountContext().wrappedValue(); }));
    const auto toast = Toast::shared().window->toastViewController()->toastContainerView()->toastView();
    ASSERT_TRUE(toast);
    EXPECT_FALSE(toast->contentView()->text().empty());
    // In the callout style, which the toast window's first toast lays out.
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    ASSERT_TRUE(toast->contentView()->font());
    // The expected size is worked out for the content size category in force, so the check holds
    // whatever text size is set.
    EXPECT_EQ(toast->contentView()->font()->pointSize(), Typography::FontStyle::callout.fontSize(category));
}

// Signed in with a token the service issued, against conversations and answers that take only such
// tokens.
class SignedInScene : public Scene {
  protected:
    // The base comes first because the services attach to its server. The conversation service is
    // built before the completion service, whose recorder writes into it.
    void SetUp() override {
        Scene::SetUp();
        // The proof of work takes any token: a prompt's completion is then the one request the
        // service can refuse for its token.
        pow.emplace(server, LocalService::PowService::Options{.difficulty = 1000, .answer = 7});
        LocalService::ConversationService::Options options;
        options.accountOfToken = accountOfToken();
        options.seedOwner = accountId;
        conversations.emplace(server, options);
        completions.emplace(server,
                            LocalService::CompletionService::Options{.accountOfToken = accountOfToken()});
        // Each exchange the completion service reports is stored in its conversation, which is how
        // messages() comes to hold two entries after one prompt: the prompt and its answer.
        completions->setRecorder([this](const LocalService::CompletionService::Exchange& exchange) {
            conversations->recordExchange(exchange);
        });
        conversations->serveStops(server, completions->answerStopper());
    }
    // The app's side is torn down while the services still exist, and the services then go in
    // reverse order of creation, so the recorder is gone before the conversations it writes to.
    void TearDown() override {
        Scene::TearDown();
        completions.reset();
        conversations.reset();
        pow.reset();
    }

    // A finger down and up on the view's middle, through the window's hit testing; false when
    // something else is on top there.
    bool tap(UIKit::UIWindow& window, const UIKit::UIView& view) {
        window.layoutIfNeeded();
        // Converting to a null view gives window coordinates, which both hitTest and sendTouch
        // take.
        const auto at = view.convertPointTo({view.bounds().midX(), view.bounds().midY()}, nullptr);
        bool inside = false;
        // Walks up from the view that was hit, so a hit on something inside the target, such as a
        // button's label, counts as the target. A covering view does not have the target among its
        // ancestors, and an empty hit skips the loop; both give false.
        for (const UIKit::UIView* v = window.hitTest(at, nullptr).get(); v; v = v->superviewPointer())
            inside = inside || v == &view;
        if (!inside) return false;
        window.sendTouch(1, UIKit::UITouchPhase::began, at, touchTime);
        window.sendTouch(1, UIKit::UITouchPhase::ended, at, touchTime + 0.08);
        // Each tap starts a second after the one before: 1 to 1.08, then 2 to 2.08. Times
        // therefore keep rising through a test and two taps never overlap.
        touchTime += 1;
        Concurrency::MainActor::drain();
        return true;
    }
    // Types the prompt into the chat screen's composer and taps send, as a person would.
    bool send(UIKit::UIWindow& window, const SessionViewController& chat, const std::string& text) {
        auto& composer = *chat.main()->composer();
        auto& field = *composer.textInputView()->textView();
        // The field is tapped first, as a person would to start typing, and the method gives up
        // here if something covers it.
        if (!tap(window, *composer.textInputView())) return false;
        field.insertText(text);
        // The send button depends on the text, so the layout and the pending main-actor work are
        // finished before its position is taken.
        window.layoutIfNeeded();
        Concurrency::MainActor::drain();
        // The result says that the tap landed on the button, not that the service took the prompt;
        // callers wait for that on their own.
        return tap(window, *composer.actionAreaView()->primaryButtons().send->sendButton);
    }
    // A launch that starts signed in, the account stored by an earlier one: its scene once the
    // sign-in has settled, with the chat screen on top (null where the launch did not get there).
    std::shared_ptr<SceneDelegate> launchSignedIn(const std::string& name,
                                                  std::shared_ptr<SessionViewController>& chat) {
        AppModels::User user = rootUser(name);
        user.token = issuedToken();
        // The order matters: the login stores the account, the reset forgets the manager in
        // memory, and connecting then finds the account by restoring it.
        AccountManager::shared().login(user);
        AccountManager::resetSharedForTesting();  // this launch restores it
        auto delegate = connect();
        const auto context = AccountManager::shared().accountContext().wrappedValue();
        // GoogleTest's ASSERT macros need a function that returns void, so a failure is recorded
        // here and null is returned for the caller to assert on.
        EXPECT_TRUE(context) << "the launch starts signed in";
        // The null check comes first because the wait reads through the context.
        if (!context || !runMainUntil([&] { return signInSettled(*context); })) return nullptr;
        // The cast gives null when another screen is on top, and the method then returns null too,
        // so a delegate that is returned always comes with a chat screen.
        chat = std::dynamic_pointer_cast<SessionViewController>(rootOf(*delegate)->topViewController());
        return chat ? delegate : nullptr;
    }
    double touchTime = 1;

    // Optionals, because the services need the server from the base's SetUp and cannot be built
    // together with the fixture.
    std::optional<LocalService::PowService> pow;
    std::optional<LocalService::ConversationService> conversations;
    std::optional<LocalService::CompletionService> completions;
};

// Signed out everywhere on the service (from another device): the next list refresh is refused
// for its token, and the app signs the user out to the login screen, with the toast.
TEST_F(SignedInScene, ATokenTheServiceNoLongerTakesSignsTheUserOutToTheLoginScreen) {
    APPKVStorage::shared().setAppWelcomeShowed(true);
    const auto user = rootUser("issued");
    const auto context = AccountManager::shared().login(user);
    const auto delegate = connect();
    const auto root = rootOf(*delegate);
    // The launch makes list requests of its own. Waiting for them to settle keeps them out of the
    // count taken below and lets them pass before the token is closed.
    ASSERT_TRUE(runMainUntil([&] { return signInSettled(*context); }))
        << "the service takes the issued token";
    ASSERT_EQ(stackOf(*root), (std::vector<std::string>{"SessionViewController"}));
    const auto fetched = server.requestsTo("/api/v0/chat_session/fetch_page").size();

    ASSERT_EQ(accounts->closeAllSessions(accountId), 1);
    // The refresh is started and not awaited; the wait below watches for its effect, the sign-out
    // and the change of screen.
    Concurrency::spawnOnMainActor([manager = context->sessionManager]() -> Concurrency::Task<void> {
        co_await manager->refreshSessions(false);
    });
    ASSERT_TRUE(runMainUntil([&] {
        return !AccountManager::shared().accountContext().wrappedValue() &&
               stackOf(*root) == std::vector<std::string>{"LoginViewController"};
    }));
    const auto asked = server.requestsTo("/api/v0/chat_session/fetch_page");
    // More requests than before the refresh means the list really was asked for again, and the
    // last one must carry the closed token, which ties the sign-out to that refusal.
    ASSERT_GT(asked.size(), fetched);
    EXPECT_EQ(asked.back().header("authorization"), "Bearer " + user.token);
    const auto toast = Toast::shared().window->toastViewController()->toastContainerView()->toastView();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->contentView()->text(), Foundation::localizedString("invalidTokenToast"));
}

// The same, found out by a prompt: its completion is refused for its token, and the app signs the
// user out to the login screen as for any other request refused so (a stream's refusal signs out
// without the toast).
TEST_F(SignedInScene, APromptWithATokenTheServiceNoLongerTakesSignsTheUserOutToTheLoginScreen) {
    APPKVStorage::shared().setAppWelcomeShowed(true);
    const auto user = rootUser("prompting");
    const auto context = AccountManager::shared().login(user);
    const auto delegate = connect();
    const auto root = rootOf(*delegate);
    ASSERT_TRUE(runMainUntil([&] { return signInSettled(*context); }));
    const auto chat = std::dynamic_pointer_cast<SessionViewController>(root->topViewController());
    ASSERT_TRUE(chat);
    ASSERT_TRUE(send(*delegate->window, *chat, "first words"));
    ASSERT_TRUE(runMainUntil([&] {
        // Two stored messages mean that the prompt and its answer were kept, and an empty stream
        // map means that the answer has ended. Both are needed before the second prompt, which
        // must not run into a stream still open.
        const auto shown = chat->main()->viewModel()->currentSession();
        return shown && conversations->messages(shown->id).size() == 2 &&
               shown->streams->_stream.wrappedValue().empty();
    })) << "the service takes the issued token";
    // The id is saved now, because the sign-out replaces the chat screen and the account's session
    // with it.
    const auto conversation = chat->main()->viewModel()->currentSession()->id;

    ASSERT_EQ(accounts->closeAllSessions(accountId), 1);
    // Taken after the token is closed and before the second prompt, so what lies from this index
    // on belongs to the refused attempt.
    const auto mark = server.requests().size();
    ASSERT_TRUE(send(*delegate->window, *chat, "second words"));
    ASSERT_TRUE(runMainUntil([&] {
        return !AccountManager::shared().accountContext().wrappedValue() &&
               stackOf(*root) == std::vector<std::string>{"LoginViewController"};
    }));
    // What carried the token since: the proof of work, which took it, and the refused completion.
    std::vector<std::string> asked;
    // A copy, so begin and end belong to the same list and the index taken earlier still points to
    // the first new request.
    const auto received = server.requests();
    for (auto it = received.begin() + static_cast<std::ptrdiff_t>(mark); it != received.end(); ++it)
        if (it->header("authorization") == "Bearer " + user.token && it->path != "/api/v0/client/span")
            asked.push_back(it->path);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"/api/v0/chat/create_pow_challenge", "/api/v0/chat/completion"}));
    // Still the first prompt and its answer; a stored second prompt would make it three.
    EXPECT_EQ(conversations->messages(conversation).size(), 2u) << "the refused prompt is kept nowhere";
    EXPECT_FALSE(std::dynamic_pointer_cast<LoginViewController>(root->topViewController())->isGuestLogin());
}

// The guest client's request (the region lookup's) refused for its identity: the account signed in
// meanwhile is signed out to the login screen, with the toast.
TEST_F(SignedInScene, AGuestRequestRefusedForItsIdentitySignsOutTheAccountSignedIn) {
    APPKVStorage::shared().setAppWelcomeShowed(true);
    const auto context = AccountManager::shared().login(rootUser("guest-refused"));
    const auto delegate = connect();
    const auto root = rootOf(*delegate);
    ASSERT_TRUE(runMainUntil([&] { return signInSettled(*context); }));
    // Replaces the route after the sign-in has settled. The refusal is in the envelope's code
    // while the HTTP status is 200, so the app has to find it in the body.
    server.route("GET", "/api/v0/ip_to_country_code", [](const LocalService::Request&) {
        return LocalService::envelopeResponse(LocalService::envelope(40002, std::nullopt), 200, "trace-guest");
    });
    // This goes through the guest context's api, which is not the signed-in account's, yet that
    // account is the one signed out.
    auto asking = Concurrency::spawnOnMainActor([]() -> Concurrency::Task<bool> {
        auto region = GuestContext::shared().api->ipToRegion();
        const auto answer = co_await std::move(region);
        co_return answer.has_value();
    });
    ASSERT_TRUE(Concurrency::runUntilFinished(asking));
    EXPECT_FALSE(*asking.result());
    ASSERT_TRUE(runMainUntil(
        [&] {
            return !AccountManager::shared().accountContext().wrappedValue() &&
                   stackOf(*root) == std::vector<std::string>{"LoginViewController"};
        },
        std::chrono::seconds(5)));
    const auto toast = Toast::shared().window->toastViewController()->toastContainerView()->toastView();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->contentView()->text(), Foundation::localizedString("invalidTokenToast"));
}

// An answer that comes back for the account signed out before it, after the next one has signed in,
// leaves the next one signed in and shows nothing.
TEST_F(SignedInScene, ALateRefusalForAnAccountAlreadyGoneLeavesTheNextOneSignedIn) {
    APPKVStorage::shared().setAppWelcomeShowed(true);
    const auto first = rootUser("first");
    const auto gone = AccountManager::shared().login(first);
    const auto delegate = connect();
    ASSERT_TRUE(runMainUntil([&] { return signInSettled(*gone); }));
    // The first account's token is refused, slowly; every other token gets its record.
    server.route("GET", "/api/v0/users/current", [this, token = first.token](const LocalService::Request& r) {
        if (LocalService::bearerToken(r) != token)
            return LocalService::envelopeResponse(
                LocalService::envelope(0, 0, LocalService::userRecordJson(routes, LocalService::bearerToken(r))));
        auto refused = LocalService::envelopeResponse(LocalService::envelope(40002, std::nullopt));
        // The 300 ms leave room for the logout and the next login to happen before the refusal
        // arrives.
        refused.delay = std::chrono::milliseconds(300);
        return refused;
    });
    auto late = Concurrency::spawnOnMainActor([api = gone->api]() -> Concurrency::Task<bool> {
        auto user = api->currentUser();
        const auto answer = co_await std::move(user);
        co_return answer.has_value();
    });
    ASSERT_TRUE(runMainUntil([&] { return !server.requestsTo("/api/v0/users/current").empty() &&
                                          server.requestsTo("/api/v0/users/current").back().header(
                                              "authorization") == "Bearer " + first.token; }));
    // Names the account to sign out, and the result confirms that it was the one signed in.
    ASSERT_TRUE(AccountManager::shared().logout(gone.get()));
    const auto next = AccountManager::shared().login(rootUser("next"));
    ASSERT_TRUE(Concurrency::runUntilFinished(late));
    EXPECT_FALSE(*late.result());
    // Runs whatever the late refusal may have queued, so a wrong sign-out would show in the next
    // check and not after the test.
    Concurrency::MainActor::drain();
    EXPECT_EQ(AccountManager::shared().accountContext().wrappedValue(), next);
    const auto toast = Toast::shared().window->toastViewController()->toastContainerView()->toastView();
    // A toast view may be absent or show something else; what must not appear is the text for a
    // refused token.
    if (toast) {
        EXPECT_NE(toast->contentView()->text(), Foundation::localizedString("invalidTokenToast"));
    }
}

// A launch into the chat screen in text mode lays out its first frame without the hold-to-talk face's
// label, which only voice mode shows; the voice button makes it, and it fills the face.
TEST_F(SignedInScene, TheHoldToTalkLabelWaitsForVoiceMode) {
    APPKVStorage::shared().setAppWelcomeShowed(true);
    std::shared_ptr<SessionViewController> chat;
    const auto delegate = launchSignedIn("talker", chat);
    ASSERT_TRUE(delegate) << "the launch reaches the chat screen";
    auto& window = *delegate->window;
    window.layoutIfNeeded();
    auto& composer = *chat->main()->composer();
    // A reference to the same face before and after the switch, so the label found later was added
    // to this view and did not come with another one.
    const auto& face = *composer.promptInputView()->voiceInput;
    EXPECT_EQ(composer.inputViewModel()->inputMode.wrappedValue(), AccountContext::InputMode::text);
    EXPECT_TRUE(face.subviews().empty()) << "the first frame laid out a label only voice mode shows";

    ASSERT_TRUE(tap(window, *composer.actionAreaView()->primaryButtons().voice))
        << "the voice button takes the tap";
    // The tap has changed the mode, but the new label gets its frame in this layout pass.
    window.layoutIfNeeded();
    EXPECT_EQ(composer.inputViewModel()->inputMode.wrappedValue(), AccountContext::InputMode::voice);
    ASSERT_EQ(face.subviews().size(), 1u);
    const auto label = std::dynamic_pointer_cast<UIKit::UILabel>(face.subviews().front());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), Foundation::localizedString("voiceInputButton"));
    EXPECT_EQ(face.accessibilityLabel, label->text());
    // A subview's frame and its parent's bounds are in the same coordinate space, so equality
    // means the label fills the face. The height check below rules out two empty rectangles being
    // equal.
    EXPECT_EQ(label->frame(), face.bounds());
    EXPECT_GT(face.bounds().size.height, 0);
    EXPECT_DOUBLE_EQ(face.alpha(), 1);
}

// A launch that starts signed in (the account stored by an earlier one), given a catalogue of models
// once its settings fetch is over: in either top bar, the title shows its chevron after its text, a
// tap on it through the window's hit testing opens the model menu, and picking a model switches to it.
class SignedInLaunchTitle : public SignedInScene, public ::testing::WithParamInterface<bool> {};

// The parameter picks the bar through the served setting, and from there both bars go through the
// same checks.
TEST_P(SignedInLaunchTitle, OpensTheModelMenu) {
    const bool uikitBar = GetParam();
    // Started before the scene is built, so layout complaints from the first pass onward are
    // caught for the check further down.
    Foundation::LogCapture log;
    APPKVStorage::shared().setAppWelcomeShowed(true);
    applySettings(std::string(R"({"use_uikit_header_view":{"id":1,"value":)") + (uikitBar ? "true" : "false") +
                  "}}");
    // Drops a value read earlier, after the settings are applied and before the scene is built, so
    // the bar is chosen from the value just served.
    AppSettings::useUIKitHeaderView().resetForTesting();
    std::shared_ptr<SessionViewController> chat;
    const auto delegate = launchSignedIn("titled", chat);
    ASSERT_TRUE(delegate) << "the launch reaches the chat screen";
    const auto context = AccountManager::shared().accountContext().wrappedValue();

    std::vector<std::shared_ptr<AppModels::ModelConfig>> catalogue;
    for (const char* entry : {R"({"group":"quick","name":"Quick","description":"Fast","is_default":true,
                                  "enable":true,"switchable":true,"show_model_name_in_session":false})",
                              R"({"group":"thorough","name":"Thorough","description":"Slow","is_default":false,
                                  "enable":true,"switchable":true,"show_model_name_in_session":false})"}) {
        auto config = AppModels::ModelConfig::fromJSON(entry);
        ASSERT_TRUE(config);
        catalogue.push_back(std::make_shared<AppModels::ModelConfig>(std::move(*config)));
    }
    // Set after the sign-in has settled, so the launch's own fetch does not replace it. The
    // current model is the same object as the first entry of the catalogue.
    context->modelConfigService->current = catalogue.front();
    context->modelConfigService->modelConfig = catalogue;
    Concurrency::MainActor::drain();

    const auto& bar = chat->main()->topBarView();
    // The two bars hold their title, label and chevron in different classes, so each branch
    // reduces them to plain views for the shared checks.
    std::shared_ptr<UIKit::UIView> title, label, chevron;
    if (uikitBar) {
        const auto view = std::dynamic_pointer_cast<SessionMessageTopBarUIKitView>(bar);
        ASSERT_TRUE(view);
        title = view->headerControl();
        label = view->headerControl()->primaryTitleLabel();
        chevron = view->headerControl()->iconImageView();
    } else {
        const auto view = std::dynamic_pointer_cast<SessionMessageTopView>(bar);
        ASSERT_TRUE(view);
        title = view->header();
        label = view->header()->titleLabel();
        chevron = view->header()->chevron();
    }
    auto& window = *delegate->window;
    window.layoutIfNeeded();
    const auto text = std::dynamic_pointer_cast<UIKit::UILabel>(label);
    EXPECT_EQ(text->text(), "Quick");
    EXPECT_FALSE(chevron->isHidden());
    // The label and the chevron may have different parents, so both frames are converted to window
    // coordinates before their edges are compared.
    const auto labelFrame = label->convertRectTo(label->bounds(), nullptr);
    const auto chevronFrame = chevron->convertRectTo(chevron->bounds(), nullptr);
    EXPECT_GT(labelFrame.width(), 0);
    EXPECT_GT(chevronFrame.width(), 0);
    EXPECT_GE(chevronFrame.minX(), labelFrame.maxX()) << "the chevron follows the title";
    EXPECT_GT(title->bounds().size.height, 0);
    EXPECT_FALSE(log.contains("Unable to simultaneously satisfy")) << ::testing::PrintToString(log.lines());

    ASSERT_TRUE(tap(window, *title)) << "the title takes the touch";
    const auto menu = UIKit::UIButtonMenuPresentation::presented();
    ASSERT_TRUE(menu) << "a tap opens the menu";
    std::vector<std::string> rows;
    // A row without a title becomes an empty string, so it fails the comparison and is not passed
    // over.
    for (const auto& row : menu->rows()) rows.push_back(row->configuration()->title.value_or(""));
    ASSERT_EQ(rows, (std::vector<std::string>{"Quick", "Thorough"}));
    ASSERT_TRUE(tap(window, *menu->rows()[1]));
    EXPECT_FALSE(UIKit::UIButtonMenuPresentation::presented()) << "choosing ends the menu";
    EXPECT_EQ(context->modelConfigService->current.wrappedValue()->group, "thorough");
    // The model changes with the tap, but the title follows later, so each turn of the wait lays
    // the window out again before reading the text.
    ASSERT_TRUE(runMainUntil([&] {
        window.layoutIfNeeded();
        return text->text() == "Thorough";
    }));
    // The setting is read through a shared object, so its value is dropped here and the next test
    // does not inherit this bar.
    AppSettings::useUIKitHeaderView().resetForTesting();
}

// Runs the test once per bar. GoogleTest builds the test's name from the returned string and
// accepts just letters, digits and underscores there; the true case ends in "/ViewBar".
INSTANTIATE_TEST_SUITE_P(BothBars, SignedInLaunchTitle, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("ViewBar") : std::string("DeclarativeBar");
                         });

}  // namespace

}  // namespace SceneAndRootTests
