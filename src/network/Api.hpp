#pragma once

#include "src/models/ServerModels/Response/Challenge.hpp"
#include "src/network/AsyncSemaphore.hpp"
#include "src/network/WithClientSettingsApi.hpp"

#include <memory>
#include <optional>

// The facade of a signed-in account. Its endpoint methods come with their endpoints.
class Api final : public WithClientSettingsApi {
  public:
    static constexpr int uploadPermits = 5;

    explicit Api(std::shared_ptr<Http> http)
        : http_(std::move(http)), uploadingFileSemaphore_(std::make_shared<AsyncSemaphore>(uploadPermits)) {}
    // Lets through any upload still waiting on a discarded facade.
    ~Api() override {
        for (int i = 0; i < uploadPermits; ++i) uploadingFileSemaphore_->signal();
    }
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;

    Http& http() const override { return *http_; }
    const std::shared_ptr<AsyncSemaphore>& uploadingFileSemaphore() const { return uploadingFileSemaphore_; }

    // POST "/api/v0/chat/create_pow_challenge" {"target_path": the target's path}: a challenge whose
    // answer goes with a request to `targetPath`. The business code is not looked at. Main actor.
    Concurrency::Task<std::expected<ServerModels::Response::Challenge, Http::BizResponseError>>
    createPowChallenge(ApiEndpoint targetPath, std::optional<Http::RetrySetting> retry = std::nullopt);

  private:
    std::shared_ptr<Http> http_;
    std::shared_ptr<AsyncSemaphore> uploadingFileSemaphore_;
};
