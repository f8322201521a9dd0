#pragma once

#include "platform/net/MultipartFormData.hpp"
#include "src/models/AppModels/FileUploadTask.hpp"
#include "src/models/ServerModels/File.hpp"
#include "src/models/ServerModels/Response/Challenge.hpp"
#include "src/models/ServerModels/Response/ChatHistoryMessages.hpp"
#include "src/models/ServerModels/Session.hpp"
#include "src/models/ServerModels/User.hpp"
#include "src/network/AccountEndpointFrame.hpp"
#include "src/network/AppModels/Request/ChatSessionFetchPage.hpp"
#include "src/network/AppModels/Request/CheckMobilePassCode.hpp"
#include "src/network/AppModels/Request/Feedback.hpp"
#include "src/network/AppModels/Request/RebindMobileFinish.hpp"
#include "src/network/AppModels/Request/StopStreamMode.hpp"
#include "src/network/AppModels/Response/RebindMobileFinish.hpp"
#include "src/network/AppModels/Response/RebindMobileStart.hpp"
#include "src/network/AppModels/Request/UsersCreateSmsVerificationCode.hpp"
#include "src/network/AppModels/Response/SetBirthdayCode.hpp"
#include "src/network/AppModels/Response/UsersCreateSmsVerificationCode.hpp"
#include "src/network/AppModels/Response/WeChatBind.hpp"
#include "src/network/AsyncSemaphore.hpp"
#include "src/network/BizCodes.hpp"
#include "src/network/BizResponse.hpp"
#include "src/network/CharOperationFetcher.hpp"
#include "src/network/ServerModels/Request/Span.hpp"
#include "src/network/ServerModels/Response/ASRCacheContent.hpp"
#include "src/network/ServerModels/Response/ChatHistoryMessagesBizCode.hpp"
#include "src/network/ServerModels/Response/ChatSessionDelete.hpp"
#include "src/network/ServerModels/Response/ChatSessionFetchPage.hpp"
#include "src/network/ServerModels/Response/ChatSessionUpdatePinned.hpp"
#include "src/network/ServerModels/Response/FetchFile.hpp"
#include "src/network/ServerModels/Response/MessageFeedBack.hpp"
#include "src/network/ServerModels/Response/ShareContent.hpp"
#include "src/network/ServerModels/Response/ShareCreate.hpp"
#include "src/network/ServerModels/Response/ShareFork.hpp"
#include "src/network/ServerModels/Response/ShareList.hpp"
#include "src/network/ServerModels/Response/UpdateTitle.hpp"
#include "src/network/ServerModels/Response/UploadFileErrorCode.hpp"
#include "src/network/ServerModels/Response/UsersLogoutAllSessions.hpp"
#include "src/network/WithClientSettingsApi.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct CompletionChunkStream;
namespace AppModels::Request {
class SharedCompletion;
}

// The facade of a signed-in account. Its endpoint methods come with their endpoints. Every method
// runs on the main actor and goes out through the generic request of `http()`; a business code is
// never an error here but comes back inside the BizData, for the caller to act on.
class Api final : public WithClientSettingsApi, public std::enable_shared_from_this<Api> {
  public:
    static constexpr int uploadPermits = 5;
    using FileUploadTask = ::FileUploadTask;

    // The business data of a new conversation: the conversation and how long it stays usable.
    struct R {
        ServerModels::Session chat_session;
        double ttl_seconds = 0;
        static R decode(const Foundation::JSONNode& node);
    };
    // The wire record of one client span: its name, its moment (start and end are the same, in
    // milliseconds since 1970) and the attributes of its kind.
    template <class Attributes>
    struct Span;

    // A conversation's time to live when the service sends a bare conversation: three days.
    static constexpr double fallbackSessionTtlSeconds = 259200;
    // The longest time to live the callers are handed, so that its count of nanoseconds fits.
    static constexpr double longestSessionTtlSeconds = 1e9;

    using UploadResult = BizResult<ServerModels::File, ServerModels::Response::UploadFileErrorCode>;
    // Bytes sent so far and the total, on the main actor.
    using UploadProgress = std::function<void(long long sent, long long total)>;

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

    // GET "/api/v0/chat/history_messages" {chat_session_id, cache_version when known}. The payload is
    // not decoded here; a failure report never quotes the body.
    Concurrency::Task<BizResult<ServerModels::Response::ChatHistoryMessages,
                                ServerModels::Response::ChatHistoryMessages::BizCode>>
    chatHistoryMessages(std::string chatSessionId, std::optional<std::int64_t> cacheVersion);

    // POST "/api/v0/chat/stop_stream" {chat_session_id, message_id, mode}; the answer is dropped
    // whatever its code, failures come back.
    Concurrency::Task<std::expected<void, Http::BizResponseError>> chatStopStream(
        std::string chatSessionId, std::int64_t messageId, AppModels::Request::StopStreamMode mode);

    // POST "/api/v0/chat/message_feedback" with the rating.
    Concurrency::Task<
        BizResult<ServerModels::Response::MessageFeedBack, ServerModels::Response::MessageFeedBackBizCode>>
    messageFeedback(AppModels::Request::Feedback feedback);

    // POST "/api/v0/file/upload_file" with the form. Returns at once: the handle that cancels the
    // upload, and the task that ends with its answer. The request is built at once (with a signed-in
    // proof-of-work answer when "authed_pow_functions" lists "file"), but goes out only when one of
    // the account's five upload permits is free; it holds that permit until its answer or failure.
    // A cancellation ends the task with the cancelled request's error. `progress` follows the body
    // as it is sent. The upload keeps the facade alive, so it must be owned by a shared pointer; one
    // that is not refuses the upload (createUploadableFailed).
    std::pair<std::shared_ptr<FileUploadTask>, Concurrency::TaskHandle<UploadResult>> uploadFile(
        std::int64_t fileSize, Net::MultipartFormData formData,
        std::weak_ptr<const CharOperationFetcher> fetcher, UploadProgress progress = nullptr);

    // GET "/api/v0/file/fetch_files" with "file_ids" once per id, in order: the files' records.
    Concurrency::Task<std::expected<ServerModels::Response::FetchFile, Http::BizResponseError>> fetchFiles(
        std::vector<std::string> ids);

    // POST "/api/v0/chat_session/create" "{}": the new conversation and its time to live in seconds,
    // within 0 and longestSessionTtlSeconds. With a back-off setting the request is retried while no
    // HTTP response comes. An answer in the older shape (a bare conversation) is read from the same
    // response a second time, without acting on its global code again, and lives three days.
    Concurrency::Task<std::expected<std::pair<ServerModels::Session, double>, Http::BizResponseError>>
    chatSessionCreate(std::optional<Http::RetrySetting> retry, double timeout);

    // GET "/api/v0/chat_session/fetch_page" with the page's cursors and count as query items.
    Concurrency::Task<BizResult<ServerModels::Response::ChatSessionFetchPage,
                                ServerModels::Response::ChatSessionFetchPage::ErrorCode>>
    chatSessionFetchPage(AppModels::Request::ChatSessionFetchPage request);

    // POST "/api/v0/chat_session/delete" {chat_session_id}.
    Concurrency::Task<BizResult<ServerModels::Response::ChatSessionDelete, BizCodes::ChatSessionDelete>>
    chatSessionDelete(std::string id);
    // POST "/api/v0/chat_session/delete_all" "{}"; returns normally whatever the business code.
    Concurrency::Task<std::expected<void, Http::BizResponseError>> chatSessionDeleteAll();
    // POST "/api/v0/chat_session/update_pinned" {chat_session_id, pinned}.
    Concurrency::Task<
        BizResult<ServerModels::Response::ChatSessionUpdatePinned::Body, BizCodes::ChatSessionUpdatePinned>>
    chatSessionUpdatePinned(std::string id, bool pinned);
    // POST "/api/v0/chat_session/update_title" {chat_session_id, title}: the title as given.
    Concurrency::Task<BizResult<ServerModels::Response::UpdateTitle, BizCodes::ChatSessionUpdateTitle>>
    chatSessionUpdateTitle(std::string id, std::string title);

    // POST "/api/v0/asr/fetch_cached" {audio_id}, with its own time-out when one is given.
    Concurrency::Task<BizResult<ServerModels::Response::ASRCacheContent, BizCodes::AsrFetchCached>>
    asrFetchCached(std::string audioId, std::optional<double> timeout);

    // POST "/api/v0/share/create" {chat_session_id, message_ids}.
    Concurrency::Task<BizResult<ServerModels::Response::ShareCreate, BizCodes::ShareCreate>> shareCreate(
        std::string chatSessionId, std::vector<std::int64_t> messageIds);
    // GET "/api/v0/share/list" {count, lte_date when given}: the page, decoded.
    Concurrency::Task<std::expected<ServerModels::Response::ShareList, Http::BizResponseError>> shareList(
        std::int64_t count, std::optional<double> lteDate);
    // POST "/api/v0/share/delete" {share_id}.
    Concurrency::Task<BizResult<Foundation::JSONValue, BizCodes::ShareDelete>> shareDelete(
        std::string shareId);
    // GET "/api/v0/share/content" {share_id}.
    Concurrency::Task<BizResult<ServerModels::Response::ShareContent, BizCodes::ShareContent>> shareContent(
        std::string shareId);
    // POST "/api/v0/share/fork" {share_id}. Failures come back to the caller, who shows their toast.
    Concurrency::Task<BizResult<ServerModels::Response::ShareFork, BizCodes::ShareFork>> shareFork(
        std::string shareId);

    // POST "/api/v0/client/span" with the span stamped now. Fire and forget: every failure and
    // every business code is swallowed.
    Concurrency::Task<void> reportClientSpan(ServerModels::Request::Span span);
    // The account endpoints (the frame is AccountEndpointFrame; never a guest answer here). Main actor.

    // POST "/api/v0/users/logout" {}: nothing on any valid envelope, whatever its business code.
    Concurrency::Task<std::expected<void, Http::BizResponseError>> logout();
    // POST "/api/v0/users/logout_all_sessions" {}: the envelope data as delivered.
    Concurrency::Task<BizResult<Foundation::JSONValue, ServerModels::Response::UsersLogoutAllSessions::BizCode>>
    usersLogoutAllSessions();
    // GET "/api/v0/users/settings": the account's training permission ("training_allowed"); a
    // biz_data without that Boolean is a decoding error, whatever the business code.
    Concurrency::Task<std::expected<bool, Http::BizResponseError>> getUserSetting();
    // POST "/api/v0/users/update_settings" {"training_allowed": value}.
    Concurrency::Task<BizResult<Foundation::JSONValue, Http::DefaultVTBizCode>> updateUserSetting(bool trainingAllowed);
    // POST "/api/v0/users/unregister" {}: deletes the account.
    Concurrency::Task<BizResult<Foundation::JSONValue, BizCodes::Unregister>> usersUnregister();
    // POST "/api/v0/users/oauth/wechat/bind" {code, channel}: the envelope data as delivered.
    Concurrency::Task<BizResult<AppModels::Response::WeChatBind, BizCodes::OauthWechatBind>> wechatBind(
        std::string code, std::string channel);
    // POST "/api/v0/users/oauth/wechat/unbind" {}: the envelope data as delivered.
    Concurrency::Task<BizResult<AppModels::Response::WeChatUnbind, BizCodes::OauthWechatUnbind>>
    wechatUnbind();
    // The same operations as the guest client's, for the mobile rebinding flow.
    Concurrency::Task<BizResult<AppModels::Response::UsersCreateSmsVerificationCode, BizCodes::CreateSmsVerificationCode>>
    usersCreateSmsVerificationCode(AppModels::Request::UsersCreateSmsVerificationCode request);
    Concurrency::Task<AccountEndpointFrame::CodeSplitResult<BizCodes::CheckSmsCode>> checkMobilePassCode(
        AppModels::Request::CheckMobilePassCode request);
    // POST "/api/v0/users/set_birthday" {"year", "month"}, sent as given; the code is the caller's.
    Concurrency::Task<BizResult<Foundation::JSONValue, AppModels::Response::SetBirthdayCode>> setBirthday(
        std::int64_t year, std::int64_t month);
    // POST "/api/v0/users/rebind_mobile/start" {}: a number change's ticket and the number now bound.
    Concurrency::Task<BizResult<AppModels::Response::RebindMobileStart, BizCodes::RebindMobileStart>>
    rebindMobileStart();
    // POST "/api/v0/users/rebind_mobile/finish", encrypted: the new number with its code and the ticket.
    Concurrency::Task<BizResult<AppModels::Response::RebindMobileFinish, BizCodes::RebindMobileFinish>>
    rebindMobileFinish(AppModels::Request::RebindMobileFinish request);

  private:
    std::shared_ptr<Http> http_;
    std::shared_ptr<AsyncSemaphore> uploadingFileSemaphore_;
};
