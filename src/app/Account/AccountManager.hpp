#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "platform/combine/Publisher.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/ModelConfig.hpp"
#include "src/foundation/CurrentValuePublished.hpp"
#include "src/storage/MMKVWrapper.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LaunchTaskPool;

// The process-wide owner of the signed-in account: the current AccountContext or none, the persisted
// user that the next launch restores, and the outside clients and services brought in line at every
// change of the account. Main thread only.
class AccountManager {
  public:
    using ContextRef = std::shared_ptr<AccountContext>;

    // What the manager reaches outside itself; the defaults are the app's shared services.
    struct Environment {
        // "currentUser" on the app-wide store, its token protected.
        std::function<MMKVWrapper<std::optional<AppModels::User>>()> persistedUser;
        LaunchTaskPool* launchTaskPool = nullptr;
        std::function<void()> refetchRemoteSettings;
        // Writes the user's row of the app-wide user table, in the background.
        std::function<void(const AppModels::User&)> saveAppUser;
        // Keeps the persisted user a second time (the keychain's copy), or removes it for none.
        std::function<void(const std::optional<AppModels::User>&)> keepSignIn;

        static Environment standard();
    };

    // Created on first use; creating it restores the persisted user.
    static AccountManager& shared();
    // Tests: the next shared() creates a new manager (the old one is released).
    static void resetSharedForTesting();

    explicit AccountManager(Environment environment = Environment::standard());
    ~AccountManager();
    AccountManager(const AccountManager&) = delete;
    AccountManager& operator=(const AccountManager&) = delete;

    const CurrentValuePublished<ContextRef>& accountContext() const { return accountContext_; }
    const CurrentValuePublished<bool>& chineseIpReady() const { return chineseIpReady_; }
    // One value (none) at every sign-out; a subscriber that comes while signed out gets one at once.
    Combine::Publisher<ContextRef> logoutPublisher() const;

    // The common end of every sign-in.
    ContextRef login(const AppModels::User& user);
    // Signs out locally. With a context given, only while that context is current. True when a
    // context was current and was dropped.
    bool logout(const AccountContext* context);
    // Replaces the persisted user when it is the same account.
    void updatePersistedUser(const AppModels::User& user);
    std::optional<AppModels::User> persistedUser() { return persistedUser_.wrappedValue(); }

    // Follow the current account; while signed out each gives its fixed value.
    Combine::Publisher<std::vector<std::shared_ptr<AppModels::ModelConfig>>> modelConfigListPublisher() const;
    Combine::Publisher<std::shared_ptr<AppModels::ModelConfig>> currentModelConfigPublisher() const;
    Combine::Publisher<SessionManager::ListInfo::EmptyViewStatus> emptyViewStatusPublisher() const;
    Combine::Publisher<SourcedData<SessionManager::GroupList, SessionManager::SessionListSource>>
    sessionGroupListPublisher() const;
    Combine::Publisher<AccountContext::InputConfig> inputConfigPublisher() const;

  private:
    void persist(const std::optional<AppModels::User>& user);
    void setAnalyticsUserId();
    void accountDidChange(const ContextRef& context);
    void contextDidChange(const ContextRef& from, const ContextRef& to);

    Environment environment_;
    Combine::Cancellables cancels_;
    CurrentValuePublished<ContextRef> accountContext_{nullptr};
    CurrentValuePublished<bool> chineseIpReady_{true};
    MMKVWrapper<std::optional<AppModels::User>> persistedUser_;
    ContextRef previousContext_;
};
