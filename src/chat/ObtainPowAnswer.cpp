/*
 * Obtains the proof-of-work answer for an attempt while the session lists it as being prepared,
 * and on failure undoes that preparation and writes the error.
 */
#include "src/chat/ObtainPowAnswer.hpp"

#include "src/chat/PreSendStream.hpp"
#include "src/chat/StreamClock.hpp"
#include "src/chat/WriteStreamError.hpp"

namespace Sse {

Concurrency::Task<std::optional<AppModels::ChallengResponse>> obtainPowAnswer(std::shared_ptr<PreSendSseContext> context) {
    const auto& clock = StreamClock::shared();
    const double startedAt = clock.now();
    // The fetch is spawned before the registration and awaited after it, and holds only the
    // account, not the whole context.
    auto fetch = Concurrency::spawnOnMainActor([account = context->accountContext]() -> Concurrency::Task<StreamAccount::PowResult> {
        auto fetching = account->fetchPowChallenge();
        co_return co_await std::move(fetching);
    });
    const auto& session = context->session;
    session->registerPreSendStream(
        std::make_shared<PreSendStream>(context->clientStreamId, session->id, context->agent));
    auto result = co_await fetch.value();
    // On success the registration is left in place for the caller.
    if (result) co_return std::move(*result);

    std::optional<ErrorInfo> info;
    if (const auto* error = result.error().requestError()) info = ErrorInfo(*error);
    // A failure after 0.3 seconds waits about 0.7 more.
    auto padding = clock.sleepUntilElapsed(1.0, startedAt);
    co_await std::move(padding);
    session->chatState = AppModels::Session::ChatState::idle;
    const auto transaction = AppModels::SessionTransactionModifier::make(session);
    writeStreamError(transaction, std::nullopt, info, *context);
    // Writing the error may already have committed the transaction.
    if (!transaction->commited) transaction->commit();
    session->removePreSendStream(context->clientStreamId);
    co_return std::nullopt;
}

}  // namespace Sse
