#pragma once

#include "src/network/AsyncSemaphore.hpp"
#include "src/network/WithClientSettingsApi.hpp"

#include <memory>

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

  private:
    std::shared_ptr<Http> http_;
    std::shared_ptr<AsyncSemaphore> uploadingFileSemaphore_;
};
