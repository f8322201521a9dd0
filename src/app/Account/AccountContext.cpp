#include "src/app/Account/AccountContext.hpp"

#include "platform/concurrency/GlobalActors.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Try.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/app/Account/AccountStoredValues.hpp"
#include "src/app/Account/ApplySearchState.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/app/Settings/AppSettings.hpp"
#include "src/events/VTEvent.hpp"
#include "src/network/Api.hpp"
#include "src/network/FetchPow.hpp"
#include "src/storage/AppDatabase.hpp"
#include "src/storage/LocalFiles.hpp"
#include "src/storage/SingleUserDatabase.hpp"
#include "src/storage/SingleUserKV.hpp"

#include <algorithm>

namespace {

int clampedCount(std::int64_t value, int upper) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 1, upper));
}

}  // namespace

std::shared_ptr<AccountContext> AccountContext::make(AppModels::User user) {
    auto context = std::make_shared<AccountContext>(Token{}, std::move(user));
    context->startUserRefresh();
    context->fetchVoiceConfig();
    return context;
}

AccountContext::AccountContext(Token, AppModels::User user) {
    Concurrency::MainActor::assertIsolated();
    launchTaskInfo = std::make_shared<LaunchTaskInfo>();
    user_ = std::move(user);
    muteInfo = MuteInfo::from(user_.chat);
    http = std::make_shared<Http>(user_.token, std::nullopt);
    api = std::make_shared<Api>(http);
    db = SingleUserDatabase::make(user_.id);
    bool isFresh = false;
    kv = std::make_shared<SingleUserKV>(user_.id, isFresh);
    kvIsNew = isFresh;
    modelConfigService = ModelConfigService::make(api, kv);
    sessionManager = std::make_shared<SessionManager>(api, db, kv, modelConfigService);
    AccountStoredValues stored(*kv);
    inputConfig = stored.inputConfig().value_or(InputConfig::defaultConfig());
    if (const auto mode = stored.inputMode()) {
        inputMode = *mode;
    } else if (const auto config = inputConfig.wrappedValue(); config.voiceEnable && config.defaultVoice) {
        inputMode = InputMode::voice;
        VTEvent::trackInputSwitchToVoice("", VTEvent::Properties::VoiceSwitchReason::initFromConfig);
    } else {
        inputMode = InputMode::text;
    }
    if (AppSettings::powPrefetch().value()) {
        powFetcher = std::make_unique<PowPool>(clampedCount(AppSettings::powPrefetchCount().value(), 10),
                                               powFetchAction(api), powFallbackFetch(api));
    }
    if (AppSettings::sessionPrefetch().value()) {
        const auto account = api;
        SessionPool::FetchAction fetch = [account] {
            return createPrefetchedSession(account, sessionPrefetchRetry, sessionCreateTimeout);
        };
        SessionPool::FetchAction fallback = [account] {
            return createPrefetchedSession(account, std::nullopt, sessionCreateTimeout);
        };
        sessionFetcher =
            std::make_unique<SessionPool>(clampedCount(AppSettings::sessionPrefetchCount().value(), 5),
                                          std::move(fetch), std::move(fallback));
    }
}

AccountContext::~AccountContext() = default;

void AccountContext::startUserRefresh() {
    const std::weak_ptr<AccountContext> weak = shared_from_this();
    Concurrency::spawnOnMainActor([account = api, weak]() -> Concurrency::Task<void> {
        auto requesting = account->currentUser();
        auto answer = co_await std::move(requesting);
        if (!answer) co_return;  // the restored user stays
        if (const auto context = weak.lock()) context->updateUser(AppModels::User(*answer));
    });
}

void AccountContext::setUser(AppModels::User user) {
    const auto previous = std::exchange(user_, std::move(user));
    persistUser(previous);
}

void AccountContext::persistUser(const AppModels::User& previous) {
    if (user_ == previous) return;
    AccountManager::shared().updatePersistedUser(user_);
    Concurrency::spawnDetached(
        [user = user_]() -> Concurrency::Task<void> { co_await saveAppUser(AppDatabase::shared(), user); });
}

void AccountContext::deleteLocalData() {
    Concurrency::spawnDetached(
        [id = user_.id]() -> Concurrency::Task<void> { co_await deleteAppUser(AppDatabase::shared(), id); });
    // The walk covers the key-value folder too; links are removed, never followed.
    LocalFiles::removeUserFiles(user_.id, LocalFiles::documentsDirectory());
}

void AccountContext::applySearchStateOnLaunch() {
    applySearchState(AppSettings::searchStateOnLaunch().value(),
                     VTEvent::Properties::SearchToggleReason::launch);
}

void AccountContext::applySearchStateOnLogin() {
    applySearchState(AppSettings::searchStateOnLogin().value(),
                     VTEvent::Properties::SearchToggleReason::login);
}

void AccountContext::applySearchState(const std::string& setting,
                                      VTEvent::Properties::SearchToggleReason source) {
    ::applySearchState(kv->searchSelected, setting, source);
}

bool AccountContext::applySearchStateTrigger(AppSettings::SearchStateTrigger::Trigger trigger) {
    if (trigger == AppSettings::SearchStateTrigger::Trigger::keep) return false;
    return ::applySearchState(kv->searchSelected, AppSettings::SearchStateTrigger::rawValue(trigger),
                              VTEvent::Properties::SearchToggleReason::serverTrigger);
}

Concurrency::Task<AccountContext::PowResult> AccountContext::fetchPowChallenge() {
    if (powFetcher) {
        auto getting = powFetcher->get();
        auto gotResult = co_await std::move(getting);
        auto got = VT_CO_TRY(std::move(gotResult));
        co_return std::move(got.first);
    }
    auto fetching = fetchPow(api, std::nullopt);
    co_return co_await std::move(fetching);
}
