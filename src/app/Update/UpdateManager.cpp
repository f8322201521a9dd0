/*
 * Runs the update prompts: an optional one after a check with the server, and a forced one on
 * request. Both gather a title, a text and, if it loads in time, an in-app store page, and both
 * turn to the store's web address when no page can be had. The checkingUpdate flag guards only the
 * checks made from the profile, and forceUpdating guards the forced dialog. Coroutines hold the
 * manager through shared_from_this and alert callbacks hold it weakly, so it has to be owned by a
 * shared pointer.
 */
#include "src/app/Update/UpdateManager.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/storekit/SKStoreProductViewController.hpp"
#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTToastConfig.hpp"
#include "src/Views/UIKit/VTToastContainerView.hpp"
#include "src/Views/UIKit/VTToastViewController.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "src/app/Account/GuestContext.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/PresentationHelpers.hpp"
#include "src/network/GuestApi.hpp"
#include "src/storage/APPKVStorage.hpp"

namespace {

std::shared_ptr<UpdateManager>& sharedUpdateManager() {
    static auto manager = std::make_shared<UpdateManager>();
    return manager;
}

// The prompts' body: the regular system font at 14 points in the palette's secondary grey.
UIKit::NSAttributedString updatePromptDetail(const std::string& detail) {
    UIKit::NSAttributes attributes;
    attributes.font = UIKit::UIFont::systemFont(14);
    attributes.foregroundColor = Palette::textSecondary();
    return UIKit::NSAttributedString(detail, attributes);
}

// The update window reports itself as "auto" whichever check opened it.
std::vector<std::pair<std::string, std::string>> updateWindowExtra() {
    return {{"update_window_source",
             std::string(Foundation::toRaw(VTEvent::Properties::UpdateWindowSource::auto_))}};
}

// The app window of the first connected scene: the one at normal level with a root screen.
std::shared_ptr<UIKit::UIViewController> firstSceneRootViewController() {
    // Only the front scene is searched, and the first matching window wins. With no scene or no
    // match the result is null, and the profile's check gives up.
    const auto& scenes = UIKit::UIApplication::shared().connectedScenes;
    if (scenes.empty() || !scenes.front()) return nullptr;
    for (auto* window : scenes.front()->windows()) {
        if (window->windowLevel == UIKit::UIWindowLevelNormal && window->rootViewController()) {
            return window->rootViewController();
        }
    }
    return nullptr;
}

}  // namespace

const std::shared_ptr<UpdateManager>& UpdateManager::shared() {
    return sharedUpdateManager();
}

void UpdateManager::resetSharedForTesting() {
    // Coroutines still running hold the old manager and finish on it; later calls to shared get
    // the new one.
    sharedUpdateManager() = std::make_shared<UpdateManager>();
}

Concurrency::Task<AppStoreManager::StorePage> UpdateManager::loadPage(
    std::optional<std::string> appId) const {
    auto load = AppStoreManager::loadStoreViewController(std::move(appId), storeLoadTimeoutNanoseconds);
    auto loaded = co_await std::move(load);
    // A timeout and a store error both become nullptr, since the prompts only need to know whether
    // there is a page to present.
    co_return loaded ? *loaded : nullptr;
}

// True means that a check was made, not that an update was found. False means that one was still
// under way or pausing, or that there was no screen to present from.
Concurrency::Task<bool> UpdateManager::checkForUpdatesFromProfile() {
    if (checkingUpdate) co_return false;
    checkingUpdate = true;
    const auto presenter = firstSceneRootViewController();
    if (!presenter) {
        // This early exit clears the flag itself, because the timer that otherwise does so is set
        // further down.
        checkingUpdate = false;
        co_return false;
    }
    const auto self = shared_from_this();
    auto check = checkForUpdates(presenter, UpdateCheckScenario::checkUpdate);
    (void)co_await std::move(check);
    // A main-queue timer rather than a sleeping task: cancelling cannot leave the flag set.
    const std::weak_ptr<UpdateManager> weak = self;
    // The flag stays set for profileCheckPause after the check has ended, so another tap on the
    // row within that time returns false.
    Concurrency::MainActor::postAfter(profileCheckPause, [weak] {
        if (const auto manager = weak.lock()) manager->checkingUpdate = false;
    });
    co_return true;
}

Concurrency::Task<bool> UpdateManager::checkForUpdates(std::shared_ptr<UIKit::UIViewController> presenter,
                                                       UpdateCheckScenario source) {
    // Keeps the manager alive across the awaits below, after which its members are used again.
    const auto self = shared_from_this();
    auto request = GuestContext::shared().api->checkClientUpdate(std::string(Foundation::toRaw(source)));
    auto response = co_await std::move(request);
    std::optional<ServerModels::Response::UpdateCheck> answer;
    if (response) {
        // Decoding has to succeed and the decoded data has to be present. A failed request,
        // undecodable data and absent data all leave answer empty.
        if (auto decoded = response->decodeBizData(); decoded && *decoded) answer = std::move(**decoded);
    }
    // A failed check is treated like an answer with nothing to show, so the person sees no error
    // of its own.
    if (!answer || !answer->show_content) {
        showNoUpdate(source);
        co_return false;
    }
    const AppModels::Response::UpdateCheck update(*answer);
    std::string title = update.content->title;
    std::string detail = update.content->detail;
    AppStoreManager::StorePage page;
    // The other app's texts replace the update's own only once its page has loaded, so the wording
    // fits the page on offer. If that app comes without content, both texts become empty.
    if (update.altApp && update.altApp->iosAppId) {
        auto load = loadPage(update.altApp->iosAppId);
        page = co_await std::move(load);
        if (page) {
            title = update.altApp->content ? update.altApp->content->title : "";
            detail = update.altApp->content ? update.altApp->content->detail : "";
        }
    }
    // Reached when there is no other app or its page did not load. If this app's page fails as
    // well, page stays null and the alert's button opens the web address. The two loads run one
    // after the other, each with its own time limit.
    if (!page) {
        auto load = loadPage(std::nullopt);
        page = co_await std::move(load);
    }
    auto& storage = APPKVStorage::shared();
    // At launch a given update is offered once: with "a" stored, an answer with key "a" ends here
    // and one with key "b" prompts. A check from the profile prompts even for a key already
    // stored.
    if (source == UpdateCheckScenario::launch && storage.appUpdateShowKey() == update.showKey)
        co_return false;
    // Stored before the alert is up, so the update counts as offered whichever button is pressed.
    storage.setAppUpdateShowKey(update.showKey);
    VTEvent::trackUpdateWindowShow(VTEvent::Properties::UpdateWindowSource::auto_);
    showUpdateAlert(std::move(title), std::move(detail), std::move(page), std::move(presenter));
    co_return true;
}

void UpdateManager::showNoUpdate(UpdateCheckScenario source) const {
    // A launch check that finds nothing stays silent; only someone who asked is told that the app
    // is up to date.
    if (source != UpdateCheckScenario::checkUpdate) return;
    const auto& window = Toast::shared().window;
    if (!window) return;
    window->toastViewController()->toastContainerView()->show(
        VTToastConfig{VTToastConfig::Level::info, Foundation::localizedString("profileCheckForUpdatesNewest"),
                      std::nullopt});
}

void UpdateManager::showUpdateAlert(std::string title, std::string detail, AppStoreManager::StorePage page,
                                    std::shared_ptr<UIKit::UIViewController> presenter) {
    AlertManager::AlertConfig config;
    config.title = std::move(title);
    config.subtitle = AlertManager::AlertConfig::Subtitle::attributedString(updatePromptDetail(detail));
    config.okButtonTitle = Foundation::localizedString("upgradeApp");
    config.cancelButtonTitle = Foundation::localizedString("cancel");
    config.tintColor = Palette::textLink();
    // The callback holds the page and the presenter, so both last as long as the alert keeps it.
    // If either is null the web address is opened instead.
    config.onOk = [page, presenter]() -> Concurrency::Task<void> {
        VTEvent::trackButtonClick(VTEvent::Properties::ButtonName::updateWindowUpdate, updateWindowExtra());
        if (page && presenter) {
            presentAfterDismissing(*presenter, page, true);
        } else {
            AppStoreManager::openAppStore();
        }
        co_return;
    };
    config.onCancel = [] {
        VTEvent::trackButtonClick(VTEvent::Properties::ButtonName::updateWindowCancel, updateWindowExtra());
    };
    config.dismissAfterOk = true;
    config.dismissAfterCancel = true;
    // Weak, because the manager keeps the alert's handle and a strong capture here could tie the
    // two into a cycle.
    const std::weak_ptr<UpdateManager> weak = weak_from_this();
    config.onDismissCompletion = [weak] {
        if (const auto self = weak.lock()) self->updateAlertDismissable.reset();
    };
    // The handle it replaces goes, and with it an earlier update alert still on screen.
    updateAlertDismissable = AlertManager::shared().show(config);
}

void UpdateManager::presentForceUpdate(const std::optional<AltApp>& altApp) {
    const auto scene = windowScene.lock();
    // Nothing is shown once the scene has gone, and the flag is left unset in that case, so a
    // later request can still succeed.
    if (!scene || forceUpdating) return;
    // Set before the task starts, because loading a page takes time and a second request could
    // arrive meanwhile. Dismissing the dialog drops its handle but leaves this flag set, so
    // further requests do not stack another dialog.
    forceUpdating = true;
    if (auto* key = scene->keyWindow()) key->endEditing();
    Concurrency::spawnOnMainActor([self = shared_from_this(), altApp]() -> Concurrency::Task<void> {
        auto make = self->makeForceUpdateConfig(altApp);
        auto config = co_await std::move(make);
        self->showForceUpdateDialog(config);
    });
}

Concurrency::Task<std::shared_ptr<UpdateManager::ForceUpdateConfig>> UpdateManager::makeForceUpdateConfig(
    std::optional<AltApp> altApp) {
    const auto self = shared_from_this();
    // The fallback carries neither an appId nor a page, so its button loads this app's own page
    // when it is pressed.
    auto fallback = std::make_shared<ForceUpdateConfig>();
    fallback->title = Foundation::localizedString("forceUpdateDialogTitle");
    fallback->detail = Foundation::localizedString("forceUpdateDialogContent");
    // Texts without an id, or an id without texts, are not enough to offer the other app.
    if (!altApp || !altApp->content || !altApp->iosAppId) co_return fallback;
    auto load = loadPage(altApp->iosAppId);
    auto page = co_await std::move(load);
    // The other app's texts are given up along with its page, so the dialog does not describe an
    // app it could not load.
    if (!page) co_return fallback;
    auto config = std::make_shared<ForceUpdateConfig>();
    config->title = altApp->content->title;
    config->detail = altApp->content->detail;
    config->appId = altApp->iosAppId;
    config->storeVC = std::move(page);
    co_return config;
}

Concurrency::Task<AppStoreManager::LoadResult> UpdateManager::ForceUpdateConfig::storeViewController() {
    // The page loaded in advance is handed out once. A second press finds storeVC empty and loads
    // a new controller for the same appId, or for this app when there is none.
    if (storeVC) {
        auto page = std::move(storeVC);
        storeVC = nullptr;
        co_return page;
    }
    const auto timeout = UpdateManager::shared()->storeLoadTimeoutNanoseconds;
    auto load = AppStoreManager::loadStoreViewController(appId, timeout);
    co_return co_await std::move(load);
}

void UpdateManager::showForceUpdateDialog(const std::shared_ptr<ForceUpdateConfig>& config) {
    AlertManager::AlertConfig alert;
    alert.title = config->title;
    alert.subtitle =
        AlertManager::AlertConfig::Subtitle::attributedString(updatePromptDetail(config->detail));
    alert.okButtonTitle = Foundation::localizedString("forceUpdateDialogConfirm");
    alert.tintColor = Palette::textLink();
    const std::weak_ptr<UpdateManager> weak = weak_from_this();
    // config is shared with the callback, so what one press takes from it is still gone at the
    // next press.
    alert.onOk = [weak, config]() -> Concurrency::Task<void> {
        const auto self = weak.lock();
        // The handle is cleared when the dialog is dismissed, so a press that arrives after that
        // does nothing.
        if (!self || !self->forceUpdateAlertDismissable) co_return;
        // The store page is presented from the dialog's own controller, not from the root screen.
        // The strong pointer keeps that controller alive while the page loads.
        const auto dialog = self->forceUpdateAlertDismissable->viewController.lock();
        if (!dialog) co_return;
        auto load = config->storeViewController();
        auto page = co_await std::move(load);
        if (page) {
            presentAfterDismissing(*dialog, *page, true);
        } else {
            AppStoreManager::openAppStore();
        }
    };
    // The dialog stays up after a press, so the person finds it again on leaving the store. This
    // is also why onOk can run more than once.
    alert.dismissAfterOk = false;
    alert.dismissAfterCancel = false;
    alert.onDismissCompletion = [weak] {
        if (const auto self = weak.lock()) self->forceUpdateAlertDismissable.reset();
    };
    // The handle has to be kept: onOk returns early without it and finds the dialog's controller
    // through it.
    forceUpdateAlertDismissable = AlertManager::shared().show(alert);
}
