#pragma once

#include "src/models/AppModels/FileUploadTask.hpp"
#include "src/models/ServerModels/Response/Challenge.hpp"
#include "src/models/ServerModels/User.hpp"
#include "src/network/AccountEndpointFrame.hpp"
#include "src/network/AppModels/Request/CheckMobilePassCode.hpp"
#include "src/network/AppModels/Request/UsersCreateSmsVerificationCode.hpp"
#include "src/network/AppModels/Response/UsersCreateSmsVerificationCode.hpp"
#include "src/network/AsyncSemaphore.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/ServerModels/Response/UsersLogoutAllSessions.hpp"
#include "src/network/WithClientSettingsApi.hpp"

#include <memory>
#include <optional>

struct CompletionChunkStream;
namespace AppModels::Request {
class SharedCompletion;
}

// The facade of a signed-in account. Its endpoint methods come with their endpoints.
class Api final : public WithClientSettingsApi {
  public:
    static constexpr int uploadPermits = 5;
    using FileUploadTask = ::FileUploadTask;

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

    // GET "/api/v0/users/current": the user decoded from biz_data, whatever the business code. Main actor.
    Concurrency::Task<std::expected<ServerModels::User, Http::BizResponseError>> currentUser();

    // Sends a streamed request and reads it through the completion pipeline: the chunk batches,
    // the request handle and the pausable subject. Returns at once and never fails here; failures
    // end the publisher. Main actor. Defined with the pipeline, in the stream engine's library.
    CompletionChunkStream startCompletionStream(const AppModels::Request::SharedCompletion& request) const;

    // The account endpoints (the frame is AccountEndpointFrame; never a guest answer here). Main actor.

    // POST "/api/v0/users/logout" {}: nothing on any valid envelope, whatever its business code.
    Concurrency::Task<std::expected<void, Http::BizResponseError>> logout();
    // POST "/api/v0/users/logout_all_sessions" {}: the envelope data as delivered.
    Concurrency::Task<BizResult<Foundation::JSONValue, ServerModels::Response::UsersLogoutAllSessions::BizCode>>
    usersLogoutAllSessions();
    // The same operations as the guest client's, for the mobile rebinding flow.
    Concurrency::Task<BizResult<AppModels::Response::UsersCreateSmsVerificationCode, BizCodes::CreateSmsVerificationCode>>
    usersCreateSmsVerificationCode(AppModels::Request::UsersCreateSmsVerificationCode request);
    Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::CheckSmsCode>> checkMobilePassCode(
        AppModels::Request::CheckMobilePassCode request);

  private:
    std::shared_ptr<Http> http_;
    std::shared_ptr<AsyncSemaphore> uploadingFileSemaphore_;
};
