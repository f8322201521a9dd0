#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "src/app/Account/ModelConfig.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

#include <memory>
#include <vector>

class Api;
class SingleUserKV;

// One account's model catalogue and current model. Nothing fills the catalogue: the current model is
// the fallback configuration, built afresh whenever either token-limit setting publishes.
class ModelConfigService : public std::enable_shared_from_this<ModelConfigService> {
  public:
    // Subscribes to both token-limit settings before it returns, so `current` is already the third
    // fallback built.
    static std::shared_ptr<ModelConfigService> make(std::shared_ptr<Api> api,
                                                    std::shared_ptr<SingleUserKV> kv);

    ModelConfigService(std::shared_ptr<Api> api, std::shared_ptr<SingleUserKV> kv);
    ModelConfigService(const ModelConfigService&) = delete;
    ModelConfigService& operator=(const ModelConfigService&) = delete;

    CurrentValuePublished<std::vector<std::shared_ptr<AppModels::ModelConfig>>> modelConfig{
        std::vector<std::shared_ptr<AppModels::ModelConfig>>()};
    CurrentValuePublished<std::shared_ptr<AppModels::ModelConfig>> current{
        AppModels::ModelConfig::makeDefault()};
    bool didUserSelected() const { return didUserSelected_; }

    // Publishes the catalogue entry of the same group as current, unless it is current already.
    void select(const AppModels::ModelConfig& config);
    void refreshFallback();

  private:
    bool didUserSelected_ = false;
    std::shared_ptr<Api> api_;
    std::shared_ptr<SingleUserKV> kv_;
    Combine::Cancellables settingListeners_;
};
