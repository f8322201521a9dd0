/*
 * Builds a scene's windows in a fixed order, then keeps them in step with the colour theme and
 * passes on the links the app is opened with. connect does the building as a chain of steps, each
 * reported through didRun, and willConnect only forwards to it. Later steps lean on earlier ones:
 * the window adapter needs the stored window, and links are routed last, once the toast windows
 * and managers are in place. Theme changes arrive as notifications and go through the same
 * adapters that connect uses. Links from a launch and links opened later meet in handle.
 */
#include "src/Pages/Profile/ProfileViewController.hpp"
#include "src/app/Shell/StorageNotices.hpp"
#include "src/app/Shell/SceneDelegate.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/concurrency/Task.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "platform/vendor/WeChatClient.hpp"
#include "src/Pages/Login/Captcha/HCaptchaManager.hpp"
#include "src/Pages/Login/Providers/WXAdapter.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/Views/UIKit/Loading.hpp"
#include "src/Views/UIKit/ThemeAdapter.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "src/Views/UIKit/VTLoadingToastWindow.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/LaunchTaskPool.hpp"
#include "src/app/Shell/AppToastSink.hpp"
#include "src/app/Shell/NotificationPublisher.hpp"
#include "src/app/Shell/RootViewController.hpp"
#include "src/app/Shell/ShellHooks.hpp"
#include "src/app/Update/UpdateManager.hpp"
#include "src/foundation/NotificationNames.hpp"
#include "src/network/Http.hpp"
#include "src/network/HttpHooks.hpp"

#include <any>

namespace {

// The reactions to the service's global codes that need the app: toasts in the toast window, a
// sign-out of the current account (for an account's own client, only while that account is current),
// and the forced update.
void installGlobalCodeReactions() {
    // The sink and both hooks are assigned rather than added to, so connecting again replaces them
    // instead of stacking reactions.
    ToastSink::setShared(std::make_shared<AppToastSink>());
    HttpHooks::shared().signOutAccount = [](std::optional<std::uint64_t> identity) {
        auto& manager = AccountManager::shared();
        const auto context = manager.accountContext().wrappedValue();
        // Without an identity there is nothing to compare, so the sign-out goes ahead whichever
        // account is current.
        if (!identity) return manager.logout(nullptr);
        // An answer can arrive after the accounts were switched: one for identity 7 while identity
        // 8 is current returns false here and leaves 8 signed in.
        if (!context || !context->http || context->http->identity() != *identity) return false;
        return manager.logout(context.get());
    };
    HttpHooks::shared().presentForceUpdate = [](const std::optional<UpdateManager::AltApp>& altApp) {
        UpdateManager::shared()->presentForceUpdate(altApp);
    };
}

std::optional<VTColorTheme> themeOfNotification(const Foundation::Notification& notification) {
    const auto found = notification.userInfo.find(NotificationName::themeChangeObjectKey);
    if (found == notification.userInfo.end()) return std::nullopt;
    // The pointer form of any_cast yields null for another stored type instead of throwing, so a
    // foreign payload ends up as no theme.
    if (const auto* theme = std::any_cast<VTColorTheme>(&found->second)) return *theme;
    return std::nullopt;
}

}  // namespace

SceneDelegate::SceneDelegate() : SceneDelegate(Environment{}) {}

SceneDelegate::SceneDelegate(Environment environment) : environment_(std::move(environment)) {
    // The hook is asked once, at construction. If it is empty then, captchaManager stays null
    // unless it is set from outside.
    if (const auto& captcha = ShellHooks::shared().captchaManager) captchaManager = captcha();
}

// Called after a step's work, so an observer can rely on the result being in place. For
// launchUpdateCheck that means the check was spawned, not that it has finished.
void SceneDelegate::didRun(ConnectStep step) const {
    if (environment_.didRunStep) environment_.didRunStep(step);
}

namespace {

// The WeChat client's callbacks from the links the scene hands it.
WXAdapterDelegate& sceneWeChatDelegate() {
    // One instance for the process, so the reference handed to the client stays valid after the
    // call returns.
    static WXAdapterDelegate delegate;
    return delegate;
}

}  // namespace

void SceneDelegate::willConnect(const std::shared_ptr<UIKit::UIWindowScene>& scene,
                                const std::vector<std::string>& urls) {
    connect(scene, urls);
}

void SceneDelegate::connect(const std::shared_ptr<UIKit::UIWindowScene>& scene,
                            const std::vector<std::string>& urls) {
    Concurrency::MainActor::assertIsolated();
    // A null scene ends the connection before the first step is reported, and the window member
    // keeps its value.
    if (!scene) return;
    // Weak, so that the scene's callback does not keep the delegate alive. The delegate must be
    // owned by a shared pointer, or lock finds nothing and later links are dropped.
    const std::weak_ptr<SceneDelegate> weakSelf = weak_from_this();
    scene->openURLContexts = [weakSelf](const std::vector<std::string>& opened) {
        if (const auto self = weakSelf.lock()) self->openURLContexts(opened);
    };
    auto newWindow = std::make_shared<UIKit::UIWindow>(scene);
    didRun(ConnectStep::window);
    // The style has to be on the window before the root screen is made, because make is given the
    // style read back from it.
    applyColorTheme(*newWindow, VTColorThemeStore::current().appColorScheme());
    didRun(ConnectStep::storedThemeOnWindow);
    const auto root = RootViewController::make(newWindow->overrideUserInterfaceStyle());
    newWindow->setRootViewController(root);
    didRun(ConnectStep::rootViewController);

    Loading::shared().window = VTLoadingToastWindow::make(scene);
    Toast::shared().window = std::make_shared<VTToastWindow>(scene);
    installGlobalCodeReactions();
    // Must come after Toast has its window: this call empties the queue of waiting notices and
    // shows them at once.
    StorageNotices::shared().toastWindowReady();
    didRun(ConnectStep::toastWindows);

    const auto& hooks = ShellHooks::shared();
    // The loop goes over pointers so the functions are not copied. An empty one is skipped, as
    // calling it would throw std::bad_function_call.
    for (const auto* receiver : {&hooks.hCaptchaManagerScene, &hooks.captchaManagerScene}) {
        if (*receiver) (*receiver)(scene);
    }
    UpdateManager::shared()->windowScene = scene;
    AlertManager::shared().windowScene = scene;
    HCaptchaManager::shared().windowScene = scene;
    // The profile's row asks the update manager, which decides what to show.
    ProfileViewController::checkForUpdates() = [] {
        Concurrency::spawnOnMainActor([]() -> Concurrency::Task<void> {
            co_await UpdateManager::shared()->checkForUpdatesFromProfile();
        });
    };
    didRun(ConnectStep::sceneHandedOut);

    newWindow->makeKeyAndVisible();
    // From here on themeAdapters includes the window; before this line a theme pass would miss it.
    window = newWindow;
    didRun(ConnectStep::keyAndVisible);

    // connect does not wait for the server's answer. The task carries root along as the screen the
    // store page is presented from.
    Concurrency::spawnOnMainActor([root]() -> Concurrency::Task<void> {
        auto check = UpdateManager::shared()->checkForUpdates(root, UpdateCheckScenario::launch);
        (void)co_await std::move(check);
    });
    didRun(ConnectStep::launchUpdateCheck);

    for (const auto& adapter : themeAdapters()) adapter->applyCurrentColorTheme();
    didRun(ConnectStep::storedThemeOnAdapters);
    observeThemeChange();
    didRun(ConnectStep::themeObserver);
    handle(urls);
    didRun(ConnectStep::launchURLs);
}

void SceneDelegate::continueUserActivity(const std::string& webpageURL) {
    Vendor::WeChatClient::shared()->handleOpenUniversalLink(webpageURL, sceneWeChatDelegate());
}

// The list is built afresh on each call, so a window or captcha manager set in the meantime is
// included the next time.
std::vector<std::shared_ptr<ThemeAdapter>> SceneDelegate::themeAdapters() const {
    std::vector<std::shared_ptr<ThemeAdapter>> adapters;
    if (window) adapters.push_back(std::make_shared<UIWindowThemeAdapter>(window));
    if (captchaManager) adapters.push_back(captchaManager);
    return adapters;
}

void SceneDelegate::observeThemeChange() {
    const std::weak_ptr<SceneDelegate> weak = weak_from_this();
    notificationPublisher(NotificationName::themeChange)
        .sink([weak](const Foundation::Notification& notification) {
            const auto theme = themeOfNotification(notification);
            if (!theme) return;
            // The theme is copied into the closure because the notification is only borrowed for
            // this call. Windows are touched inside the posted closure, on the main actor, and the
            // delegate may be gone by then, hence the second use of the weak pointer.
            Concurrency::MainActor::post([weak, theme = *theme] {
                const auto self = weak.lock();
                if (!self) return;
                for (const auto& adapter : self->themeAdapters()) adapter->applyColorTheme(theme);
                // The scene's other open windows (toasts, loading, alerts) follow at once too.
                const auto scene = self->window ? self->window->windowScene() : nullptr;
                // The delegate's own window was themed by its adapter just above, and windows of
                // other scenes are left alone. Without a window there is no scene to compare with,
                // so the loop changes nothing.
                for (auto* other : UIKit::UIApplication::shared().windows()) {
                    if (scene && other != self->window.get() && other->windowScene() == scene)
                        applyColorTheme(*other, theme);
                }
            });
        })
        .store(cancels_);
}

void SceneDelegate::handle(const std::vector<std::string>& urls) {
    for (const auto& url : urls) route(url);
}

void SceneDelegate::route(const std::string& url) {
    // A link goes to one receiver only. The pool is asked first, and what it declines falls to the
    // WeChat client.
    if (LaunchTaskPool::canHandle(url)) {
        LaunchTaskPool::shared().handle(url);
    } else {
        Vendor::WeChatClient::shared()->handleOpenURL(url, sceneWeChatDelegate());
    }
}
