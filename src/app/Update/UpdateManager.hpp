#pragma once

#include "platform/concurrency/Task.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/app/Update/AppStoreManager.hpp"
#include "src/app/Update/UpdateCheckScenario.hpp"
#include "src/network/AppModels/Response/UpdateCheck.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIViewController;
class UIWindowScene;
}  // namespace UIKit

// Offers a newer version: the launch and profile checks ask the service and show the optional
// update alert; the client-too-old code shows the forced-update dialog, which cannot be closed, once
// per run. Main actor.
class UpdateManager : public std::enable_shared_from_this<UpdateManager> {
  public:
    using AltApp = AppModels::Response::UpdateCheck::AltApp;
    // How long a profile check keeps further taps away after it has ended.
    static constexpr std::chrono::seconds profileCheckPause{5};

    class ForceUpdateConfig {
      public:
        std::string title;
        std::string detail;
        std::optional<std::string> appId;    // none: this app
        AppStoreManager::StorePage storeVC;  // loaded in advance; handed out once

        // The page loaded in advance for the first call, a fresh load after that.
        Concurrency::Task<AppStoreManager::LoadResult> storeViewController();
    };

    static const std::shared_ptr<UpdateManager>& shared();
    // Tests: a fresh manager in place of the shared one.
    static void resetSharedForTesting();

    std::weak_ptr<UIKit::UIWindowScene> windowScene;
    bool checkingUpdate = false;
    bool forceUpdating = false;
    std::unique_ptr<AlertManager::Dismissable> forceUpdateAlertDismissable;
    std::unique_ptr<AlertManager::Dismissable> updateAlertDismissable;

    // checkForUpdates(presenter:source:): true when the update alert was shown.
    Concurrency::Task<bool> checkForUpdates(std::shared_ptr<UIKit::UIViewController> presenter,
                                            UpdateCheckScenario source);
    // checkForUpdatesFromProfile(): false when no check was started.
    Concurrency::Task<bool> checkForUpdatesFromProfile();

    // presentForceUpdate(_:): the alternative app the service names, when its data decoded.
    void presentForceUpdate(const std::optional<AltApp>& altApp);
    Concurrency::Task<std::shared_ptr<ForceUpdateConfig>> makeForceUpdateConfig(std::optional<AltApp> altApp);
    void showForceUpdateDialog(const std::shared_ptr<ForceUpdateConfig>& config);

    // The store pages' time limit (tests shorten it).
    std::uint64_t storeLoadTimeoutNanoseconds = AppStoreManager::loadTimeoutNanoseconds;

  private:
    void showNoUpdate(UpdateCheckScenario source) const;
    Concurrency::Task<AppStoreManager::StorePage> loadPage(std::optional<std::string> appId) const;
    void showUpdateAlert(std::string title, std::string detail, AppStoreManager::StorePage page,
                         std::shared_ptr<UIKit::UIViewController> presenter);
};
