#include "src/app/Account/AccountManager.hpp"

#include "platform/combine/CurrentValueSubject.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "src/app/Account/LaunchTaskPool.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/events/GCYManager.hpp"
#include "src/app/Settings/RemoteSettingsManager.hpp"
#include "src/events/TelemetryClients.hpp"
#include "src/storage/AppDatabase.hpp"
#include "src/storage/AppMMKVEngine.hpp"
#include "src/storage/TokenProtection.hpp"

namespace {

std::unique_ptr<AccountManager>& sharedAccountManager() {
    // The pool the manager's runner lives in is made first, so that it outlasts the manager at exit.
    static std::unique_ptr<AccountManager> manager = (LaunchTaskPool::shared(), nullptr);
    return manager;
}

// The account publisher mapped to one publisher of the current context, or to a fixed value.
template <class T, class Pick>
Combine::Publisher<T> followAccount(const CurrentValuePublished<AccountManager::ContextRef>& account,
                                    T signedOut, Pick pick) {
    return account.publisher()
        .map([signedOut, pick](const AccountManager::ContextRef& context) -> Combine::Publisher<T> {
            if (!context) return Combine::CurrentValueSubject<T>(signedOut);
            return pick(*context);
        })
        .switchToLatest();
}

}  // namespace

AccountManager::Environment AccountManager::Environment::standard() {
    Environment environment;
    environment.persistedUser = [] { return TokenProtection::persistedUser(AppMMKVEngine::shared().mmkv()); };
    environment.launchTaskPool = &LaunchTaskPool::shared();
    environment.refetchRemoteSettings = [] { RemoteSettingsManager::shared().refetch(); };
    environment.saveAppUser = [](const AppModels::User& user) {
        Concurrency::spawnDetached(
            [user]() -> Concurrency::Task<void> { co_await ::saveAppUser(AppDatabase::shared(), user); });
    };
    environment.keepSignIn = &TokenProtection::keepSignIn;
    return environment;
}

AccountManager& AccountManager::shared() {
    Concurrency::MainActor::assertIsolated();
    auto& manager = sharedAccountManager();
    if (!manager) manager = std::make_unique<AccountManager>(Environment::standard());
    return *manager;
}

void AccountManager::resetSharedForTesting() {
    sharedAccountManager().reset();
}

AccountManager::AccountManager(Environment environment)
    : environment_(std::move(environment)), persistedUser_(environment_.persistedUser()) {
    // Each subscription skips the value the publisher gives at once.
    chineseIpReady_.publisher()
        .dropFirst()
        .sink([this](const bool&) { setAnalyticsUserId(); })
        .store(cancels_);
    accountContext_.publisher()
        .dropFirst()
        .sink([this](const ContextRef& context) { accountDidChange(context); })
        .store(cancels_);
    accountContext_.publisher()
        .dropFirst()
        .sink([this](const ContextRef& context) {
            const auto from = std::exchange(previousContext_, context);
            contextDidChange(from, context);
        })
        .store(cancels_);
    if (const auto user = persistedUser_.wrappedValue()) {
        const auto context = AccountContext::make(*user);
        accountContext_ = context;
        context->applySearchStateOnLaunch();
    } else {
        accountContext_ = nullptr;
    }
}

AccountManager::~AccountManager() {
    // The pool holds its runners strongly: a manager that goes away takes its account with it.
    if (previousContext_ && environment_.launchTaskPool)
        environment_.launchTaskPool->removeRunner(previousContext_.get());
    cancels_.clear();
}

Combine::Publisher<AccountManager::ContextRef> AccountManager::logoutPublisher() const {
    return accountContext_.publisher().removeDuplicates().filter(
        [](const ContextRef& context) { return !context; });
}

void AccountManager::setAnalyticsUserId() {
    if (!chineseIpReady_.wrappedValue()) return;
    const auto context = accountContext_.wrappedValue();
    TelemetryClients::productAnalytics()->setUserUniqueID(
        context ? std::optional<std::string>(context->user().id) : std::nullopt);
}

void AccountManager::accountDidChange(const ContextRef& context) {
    TelemetryClients::monitoring()->setUserID(context ? std::optional<std::string>(context->user().id)
                                                      : std::nullopt);
    setAnalyticsUserId();
    if (GCYManager::shared().started()) {
        if (context) {
            TelemetryClients::realUserMonitoring()->bindUser(context->user().id);
        } else {
            TelemetryClients::realUserMonitoring()->unbindUser();
        }
    }
    if (environment_.refetchRemoteSettings) environment_.refetchRemoteSettings();
}

void AccountManager::contextDidChange(const ContextRef& from, const ContextRef& to) {
    auto* pool = environment_.launchTaskPool;
    if (from && pool) pool->removeRunner(from.get());
    // The old account's requests stop before the new one runs anything: both pools, not only the
    // answers, so that no request goes out with the old account.
    if (from && from != to) {
        if (from->powFetcher) from->powFetcher->cancelAll();
        if (from->sessionFetcher) from->sessionFetcher->cancelAll();
    }
    if (to && pool) pool->registerRunner(to);
}

AccountManager::ContextRef AccountManager::login(const AppModels::User& user) {
    const auto context = AccountContext::make(user);
    context->applySearchStateOnLogin();
    accountContext_ = context;
    persist(user);
    if (environment_.saveAppUser) environment_.saveAppUser(user);
    return context;
}

void AccountManager::persist(const std::optional<AppModels::User>& user) {
    persistedUser_ = user;
    if (environment_.keepSignIn) environment_.keepSignIn(user);
}

bool AccountManager::logout(const AccountContext* context) {
    const auto current = accountContext_.wrappedValue();
    if (context && (!current || current.get() != context)) return false;
    if (current) accountContext_ = nullptr;
    persist(std::nullopt);
    return current != nullptr;
}

void AccountManager::updatePersistedUser(const AppModels::User& user) {
    const auto persisted = persistedUser_.wrappedValue();
    if (persisted && persisted->id == user.id) persist(user);
}

Combine::Publisher<std::vector<std::shared_ptr<AppModels::ModelConfig>>>
AccountManager::modelConfigListPublisher() const {
    using List = std::vector<std::shared_ptr<AppModels::ModelConfig>>;
    return followAccount<List>(accountContext_, List{}, [](AccountContext& context) {
        return context.modelConfigService->modelConfig.publisher();
    });
}

Combine::Publisher<std::shared_ptr<AppModels::ModelConfig>> AccountManager::currentModelConfigPublisher()
    const {
    using Config = std::shared_ptr<AppModels::ModelConfig>;
    // The fallback is made when no account is there to follow, not for every subscriber: each copies
    // the whole set of file extensions.
    return accountContext_.publisher()
        .map([](const ContextRef& context) -> Combine::Publisher<Config> {
            if (!context) return Combine::CurrentValueSubject<Config>(AppModels::ModelConfig::makeDefault());
            return context->modelConfigService->current.publisher();
        })
        .switchToLatest();
}

Combine::Publisher<SessionManager::ListInfo::EmptyViewStatus> AccountManager::emptyViewStatusPublisher()
    const {
    return followAccount<SessionManager::ListInfo::EmptyViewStatus>(
        accountContext_, SessionManager::ListInfo::EmptyViewStatus::empty, [](AccountContext& context) {
            return context.sessionManager->listInfo().emptyViewStatus.publisher();
        });
}

Combine::Publisher<SourcedData<SessionManager::GroupList, SessionManager::SessionListSource>>
AccountManager::sessionGroupListPublisher() const {
    using Groups = SourcedData<SessionManager::GroupList, SessionManager::SessionListSource>;
    return followAccount<Groups>(accountContext_,
                                 Groups{SessionManager::GroupList{}, SessionManager::SessionListSource::newList()},
                                 [](AccountContext& context) {
                                     return context.sessionManager->sourcedSessionGroupList().publisher();
                                 });
}

Combine::Publisher<AccountContext::InputConfig> AccountManager::inputConfigPublisher() const {
    return followAccount<AccountContext::InputConfig>(
        accountContext_, AccountContext::InputConfig::defaultConfig(),
        [](AccountContext& context) { return context.inputConfig.publisher(); });
}
