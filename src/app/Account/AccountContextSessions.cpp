#include "src/app/Account/AccountContext.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Try.hpp"
#include "src/app/Account/SessionManager.hpp"
#include "src/chat/SseTransaction.hpp"
#include "src/events/VTEvent.hpp"
#include "src/models/AppModels/MessageId.hpp"
#include "src/network/Api.hpp"

#include <cmath>
#include <limits>

namespace {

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
    auto creating = api->chatSessionCreate(std::move(retry), timeout);
    auto createdResult = co_await std::move(creating);
    auto created = VT_CO_TRY(std::move(createdResult));
    const auto& [session, ttlSeconds] = created;
    co_return PrefetchedSession(session, requestTime, sessionExpiry(requestTime, ttlSeconds));
}

Concurrency::Task<std::expected<std::shared_ptr<AppModels::Session>, Http::BizResponseError>>
AccountContext::createSession(const Sse::Transaction& transaction) {
    const double startTime = Concurrency::currentMediaTime();
    const auto attempt = transaction;
    if (sessionFetcher) {
        auto getting = sessionFetcher->get();
        auto gotResult = co_await std::move(getting);
        auto got = VT_CO_TRY(std::move(gotResult));
        const bool isCacheHit = !got.second;
        auto& prefetched = got.first;
        const double waited = (MachTime::now() - prefetched.requestTime).seconds();
        prefetched.session->updatedAt = prefetched.session->updatedAt.addingTimeInterval(waited);
        reportChatSessionCreated(prefetched.session->id, attempt, isCacheHit, startTime);
        co_return prefetched.session;
    }
    auto creating = createPrefetchedSession(api, std::nullopt, sessionCreateTimeout);
    auto createdResult = co_await std::move(creating);
    auto created = VT_CO_TRY(std::move(createdResult));
    reportChatSessionCreated(created.session->id, attempt, false, startTime);
    co_return created.session;
}

void AccountContext::stopAllStreams() {
    if (!sessionManager) return;
    for (const auto& session : sessionManager->sourcedSessionList().data) {
        if (session) session->cancelAllStreams();
    }
}
