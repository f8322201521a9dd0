#include "src/app/Account/AccountContext.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/json/JSONDecoding.hpp"
#include "platform/json/JSONObjectDecoder.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/chat/SseTransaction.hpp"
#include "src/events/VTEvent.hpp"
#include "src/models/AppModels/MessageId.hpp"
#include "src/network/Api.hpp"
#include "src/network/BizResponse.hpp"
#include "src/network/BizResponseOptions.hpp"

#include <boost/json.hpp>

#include <cmath>
#include <limits>

namespace {

// The biz_data of a session create: the session and its lifetime, or (older services) the bare session.
struct CreatedSessionAnswer {
    ServerModels::Session session;
    double ttlSeconds = 0;

    static CreatedSessionAnswer decode(const Foundation::JSONNode& node) {
        const auto object = node.object();
        return {object.required<ServerModels::Session>("chat_session", &ServerModels::Session::decode),
                object.required<double>("ttl_seconds")};
    }
};

constexpr double bareSessionLifetimeSeconds = 259200;

// {"data": {"biz_data": {"chat_session", "ttl_seconds"}}}, without reporting a body that is not.
std::optional<CreatedSessionAnswer> quietlyDecodeCreatedSession(const std::string& body) {
    boost::system::error_code error;
    const auto root = boost::json::parse(body, error);
    if (error || !root.is_object()) return std::nullopt;
    const auto* data = root.get_object().if_contains("data");
    if (!data || !data->is_object()) return std::nullopt;
    const auto* bizData = data->get_object().if_contains("biz_data");
    if (!bizData) return std::nullopt;
    auto decoded = Foundation::decodeJSONValue<CreatedSessionAnswer>(*bizData, &CreatedSessionAnswer::decode);
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

// The lifetime from the request time, whole seconds only. A lifetime that is negative, not a number
// or too long for the clock gives an expiry at the request time: the session is never handed out.
MachTime sessionExpiry(MachTime requestTime, double ttlSeconds) {
    if (!std::isfinite(ttlSeconds) || ttlSeconds <= 0) return requestTime;
    const double whole = std::trunc(ttlSeconds);
    constexpr double limit =
        static_cast<double>(std::numeric_limits<std::uint64_t>::max() / 1'000'000'000ULL);
    if (whole >= limit) return MachTime{std::numeric_limits<std::uint64_t>::max()};
    const auto nanoseconds = static_cast<std::uint64_t>(whole) * 1'000'000'000ULL;
    if (requestTime.nano > std::numeric_limits<std::uint64_t>::max() - nanoseconds) {
        return MachTime{std::numeric_limits<std::uint64_t>::max()};
    }
    return requestTime + nanoseconds;
}

void reportChatSessionCreated(const std::string& sessionId, const Sse::Transaction& transaction,
                              bool isCacheHit, double startTime) {
    const double elapsedMs = (Concurrency::currentMediaTime() - startTime) * 1000;
    VTEvent::send("chat_session_created", {{"chat_session_id", sessionId},
                                           {"sse_transaction_uuid", transaction._sseId.uuidString()},
                                           {"time_elapsed", static_cast<std::int64_t>(elapsedMs)},
                                           {"is_cache_hit", VTEvent::boolValue(isCacheHit)}});
}

}  // namespace

AccountContext::PrefetchedSession::PrefetchedSession(const ServerModels::Session& server,
                                                     MachTime requestTime, MachTime expiredAt)
    : session(AppModels::Session::fromServer(server)), requestTime(requestTime), expiredAt(expiredAt) {
    session->title = std::optional<std::string>(Foundation::localizedString("sessionInitTitle"));
    session->historyState = AppModels::Session::HistoryState::idle;
    session->clientStatus.didLoadedFromDB = true;
    if (!session->messageStore.contains(AppModels::rootMessageId)) {
        session->messageStore[AppModels::rootMessageId] =
            AppModels::Message::makeVirtualRoot(AppModels::MessageChild(std::vector<AppModels::MessageId>{}));
    }
}

Concurrency::Task<std::expected<AccountContext::PrefetchedSession, Http::BizResponseError>>
AccountContext::createPrefetchedSession(std::shared_ptr<Api> api, std::optional<Http::RetrySetting> retry,
                                        double timeout) {
    const auto requestTime = MachTime::now();
    Http::RequestOptions options;
    options.retry = retry;
    options.timeout = timeout;
    auto make = api->http().request(ApiEndpoint::chatSessionCreate, std::string(Http::EmptyEncodable),
                                    std::move(options));
    auto request = co_await std::move(make);
    auto awaiting = bizResponse<Foundation::JSONValue, Http::DefaultVTBizCode>(std::move(request),
                                                                               Http::BizResponseOptions{});
    auto result = co_await std::move(awaiting);
    if (!result) co_return std::unexpected(std::move(result.error()));
    // The same body read as the two forms; only a failure of the second is reported.
    if (auto created = quietlyDecodeCreatedSession(result->responseData)) {
        co_return PrefetchedSession(created->session, requestTime,
                                    sessionExpiry(requestTime, created->ttlSeconds));
    }
    const Http::BizData<ServerModels::Session, Http::DefaultVTBizCode> bare(*result);
    auto session = VT_CO_TRY(bare.decodeBizData());
    co_return PrefetchedSession(session, requestTime, sessionExpiry(requestTime, bareSessionLifetimeSeconds));
}

Concurrency::Task<std::expected<std::shared_ptr<AppModels::Session>, Http::BizResponseError>>
AccountContext::createSession(const Sse::Transaction& transaction) {
    const double startTime = Concurrency::currentMediaTime();
    const auto attempt = transaction;
    if (sessionFetcher) {
        auto getting = sessionFetcher->get();
        auto got = co_await std::move(getting);
        if (!got) co_return std::unexpected(std::move(got.error()));
        const bool isCacheHit = !got->second;
        auto& prefetched = got->first;
        const double waited = (MachTime::now() - prefetched.requestTime).seconds();
        prefetched.session->updatedAt = prefetched.session->updatedAt.addingTimeInterval(waited);
        reportChatSessionCreated(prefetched.session->id, attempt, isCacheHit, startTime);
        co_return prefetched.session;
    }
    auto creating = createPrefetchedSession(api, std::nullopt, sessionCreateTimeout);
    auto created = co_await std::move(creating);
    if (!created) co_return std::unexpected(std::move(created.error()));
    reportChatSessionCreated(created->session->id, attempt, false, startTime);
    co_return created->session;
}

void AccountContext::stopAllStreams() {
    if (!sessionManager) return;
    for (const auto& session : sessionManager->sourcedSessionList().data) {
        if (session) session->cancelAllStreams();
    }
}
