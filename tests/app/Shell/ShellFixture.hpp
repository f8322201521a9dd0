/*
 * Brings the process-wide shell state back to its starting point around a test, so that what one
 * test leaves in a shared object does not reach the next. Set-up runs the account fixture first,
 * then clears the call log and the shared objects; tear-down goes the other way and ends with the
 * account fixture. The static helpers read the recorded client calls by position and store consent
 * ahead of a launch.
 */
#pragma once

#include "platform/uikit/UIApplication.hpp"
#include "platform/vendor/CallLog.hpp"
#include "src/Views/UIKit/AlertManager.hpp"
#include "src/Views/UIKit/Loading.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "src/app/Shell/ShellHooks.hpp"
#include "src/app/Shell/StorageNotices.hpp"
#include "src/app/Shell/ThirdPartySDKs.hpp"
#include "src/app/Update/UpdateManager.hpp"
#include "src/network/RegionManager.hpp"
#include "src/storage/APPKVStorage.hpp"
#include "tests/app/Account/AccountFixture.hpp"

#include <string>
#include <vector>

// AccountFixture with the application object, the scene's windows and the outside clients' record of
// a fresh process.
class ShellFixture : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        Vendor::CallLog::clear();
        ThirdPartySDKs::resetForTesting();
        RegionManager::resetSharedForTesting();
        ShellHooks::shared() = ShellHooks{};
        UpdateManager::resetSharedForTesting();
        StorageNotices::shared().resetForTesting();
    }
    void TearDown() override {
        // Queued work runs out before the resets below; a task left over would otherwise meet
        // objects that are already cleared.
        Concurrency::MainActor::drain();
        UpdateManager::resetSharedForTesting();
        Toast::shared().window.reset();
        Loading::shared().window.reset();
        AlertManager::shared().windowScene.reset();
        UIKit::UIApplication::shared().reset();
        ShellHooks::shared() = ShellHooks{};
        VTColorThemeStore::install(nullptr);
        ThirdPartySDKs::resetForTesting();
        StorageNotices::shared().resetForTesting();
        AccountFixture::TearDown();
    }

    static std::vector<std::string> callNames() { return Vendor::CallLog::qualifiedNames(); }
    static std::ptrdiff_t positionOf(const std::vector<std::string>& names, const std::string& name) {
        const auto found = std::find(names.begin(), names.end(), name);
        // The first match counts: in {"x", "y", "x"}, "x" gives 0 and "z" gives -1. As -1 is below
        // every real position, an order check says nothing about presence by itself.
        return found == names.end() ? -1 : found - names.begin();
    }
    // Signs in before start-up, as an earlier run would have.
    static void storeConsent() {
        auto& storage = APPKVStorage::shared();
        storage.setPrivacyAgree(true);
        storage.enableDataCollectionIfAgreed();
    }
};
