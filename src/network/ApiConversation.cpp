// The conversation endpoints of Api: history, stopping an answer and rating one.
#include "platform/foundation/Try.hpp"
#include "src/network/Api.hpp"
#include "src/network/BizResponseInstances.hpp"

#include <boost/json.hpp>

Concurrency::Task<BizResult<ServerModels::Response::ChatHistoryMessages,
                            ServerModels::Response::ChatHistoryMessages::BizCode>>
Api::chatHistoryMessages(std::string chatSessionId, std::optional<std::int64_t> cacheVersion) {
    boost::json::object query;
    query["chat_session_id"] = chatSessionId;
    // A null is left out of the query.
    query["cache_version"] = cacheVersion ? boost::json::value(*cacheVersion) : boost::json::value(nullptr);
    auto make = http_->request(ApiEndpoint::chatHistoryMessages, boost::json::serialize(query));
    auto request = co_await std::move(make);
    auto await = bizResponse<ServerModels::Response::ChatHistoryMessages,
                             ServerModels::Response::ChatHistoryMessages::BizCode>(
        std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}

Concurrency::Task<std::expected<void, Http::BizResponseError>> Api::chatStopStream(
    std::string chatSessionId, std::int64_t messageId, AppModels::Request::StopStreamMode mode) {
    // The stream's client id is never sent.
    struct R {
        std::string chat_session_id;
        std::optional<std::string> client_stream_id;
        std::optional<std::int64_t> message_id;
        AppModels::Request::StopStreamMode mode;

        std::string jsonText() const {
            boost::json::object body;
            body["chat_session_id"] = chat_session_id;
            if (client_stream_id) body["client_stream_id"] = *client_stream_id;
            if (message_id) body["message_id"] = *message_id;
            body["mode"] = Foundation::toRaw(mode);
            return boost::json::serialize(body);
        }
    };
    const R record{std::move(chatSessionId), std::nullopt, messageId, mode};
    auto make = http_->request(ApiEndpoint::chatStopStream, record.jsonText());
    auto request = co_await std::move(make);
    auto await = bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(std::move(request),
                                                                            Http::BizResponseOptions::none());
    auto result = co_await std::move(await);
    VT_CO_TRY(std::move(result));
    co_return std::expected<void, Http::BizResponseError>();
}

Concurrency::Task<
    BizResult<ServerModels::Response::MessageFeedBack, ServerModels::Response::MessageFeedBackBizCode>>
Api::messageFeedback(AppModels::Request::Feedback feedback) {
    auto make = http_->request(ApiEndpoint::feedback, feedback.jsonText());
    auto request = co_await std::move(make);
    auto await =
        bizResponse<ServerModels::Response::MessageFeedBack, ServerModels::Response::MessageFeedBackBizCode>(
            std::move(request), Http::BizResponseOptions::none());
    co_return co_await std::move(await);
}
