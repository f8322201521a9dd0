/*
 * Keeps the current model configuration: select moves it to a listed entry, and a change of either
 * token limit replaces it with a newly built fallback.
 */
#include "src/app/Account/ModelConfigService.hpp"

#include "src/app/Settings/AppSettings.hpp"

std::shared_ptr<ModelConfigService> ModelConfigService::make(std::shared_ptr<Api> api,
                                                             std::shared_ptr<SingleUserKV> kv) {
    auto service = std::make_shared<ModelConfigService>(std::move(api), std::move(kv));
    // The listeners are stored in the service itself, so a strong pointer captured by them would
    // form a cycle and keep it alive. A weak pointer needs a shared owner first, which the
    // constructor does not have yet.
    const std::weak_ptr<ModelConfigService> weak = service;
    const auto refresh = [weak](const std::uint64_t&) {
        if (const auto alive = weak.lock()) alive->refreshFallback();
    };
    // The values as they stand made the fallback already: only the store's updates make it again.
    AppSettings::normalHistoryAndFileTokenLimit().publisher().dropFirst().sink(refresh).store(
        service->settingListeners_);
    AppSettings::reasoningHistoryAndFileTokenLimit().publisher().dropFirst().sink(refresh).store(
        service->settingListeners_);
    return service;
}

ModelConfigService::ModelConfigService(std::shared_ptr<Api> api, std::shared_ptr<SingleUserKV> kv)
    : api_(std::move(api)), kv_(std::move(kv)) {}

void ModelConfigService::select(const AppModels::ModelConfig& config) {
    didUserSelected_ = true;
    for (const auto& entry : modelConfig.wrappedValue()) {
        // Entries match by group, and the list's own object becomes current, not the argument, so
        // passing a copy works as well. The pointer check below skips the assignment when that
        // entry is already current.
        if (entry->group != config.group) continue;
        if (entry != current.wrappedValue()) current = entry;
        return;
    }
}

void ModelConfigService::refreshFallback() {
    current = AppModels::ModelConfig::makeDefault();
}
