/*
 * Drives a streamed attempt from start to finish on the main actor. The completion, edit,
 * regenerate and continue entry points receive a ready context, while resumeStream first puts the
 * message back to work and builds one. They all end in runToEnd, which either hands over to
 * autoResume or cancels the stream in its session.
 */
#include "src/chat/RunEntryPoints.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "src/chat/AutoResume.hpp"
#include "src/chat/BaseStreaming.hpp"
#include "src/chat/ClientStreamId.hpp"
#include "src/chat/LocalMessages.hpp"
#include "src/chat/StreamClock.hpp"
#include "src/chat/StreamGuards.hpp"

namespace Sse {

namespace {

// The context is taken by value so that the coroutine keeps it alive across its suspensions.
Concurrency::Task<void> runToEnd(std::shared_ptr<StreamingSseContext> context, StopType stopType,
                                 std::optional<ResumeTrigger> trigger) {
    Concurrency::MainActor::assertIsolated();
    auto running = baseStreaming(context, false, stopType, trigger);
    const auto end = co_await std::move(running);
    if (end.needAutoResume) {
        auto resuming = autoResume(context);
        co_await std::move(resuming);
        // Leaves before cancelStream, so the attempt is not cancelled here when autoResume has
        // taken over.
        co_return;
    }
    context->session->cancelStream(context->clientStreamId);
}

}  // namespace

Concurrency::Task<void> runCompletionStream(std::shared_ptr<StreamingSseContext> context) {
    return runToEnd(std::move(context), StopType::fromStream(), std::nullopt);
}

Concurrency::Task<void> runEditStream(std::shared_ptr<StreamingSseContext> context) {
    return runToEnd(std::move(context), StopType::fromStream(), std::nullopt);
}

Concurrency::Task<void> runRegenerateStream(std::shared_ptr<StreamingSseContext> context) {
    return runToEnd(std::move(context), StopType::fromStream(), std::nullopt);
}

// Unlike the three above, the caller chooses the stop type.
Concurrency::Task<void> runContinueStream(std::shared_ptr<StreamingSseContext> context, StopType stopType) {
    return runToEnd(std::move(context), stopType, std::nullopt);
}

Concurrency::Task<void> resumeStream(std::shared_ptr<AppModels::Message> message,
                                     std::shared_ptr<AppModels::Session> session,
                                     std::shared_ptr<StreamAccount> accountContext, Transaction transaction,
                                     ResumeTrigger trigger) {
    Concurrency::MainActor::assertIsolated();
    // This and the next two checks come before any change, so a resume that cannot start leaves
    // the message and session as they were.
    if (message->role != AppModels::MessageRole::assistant || AppModels::isLocalMessageId(message->id)) co_return;
    const auto found = session->messageStore.find(message->parentId);
    if (found == session->messageStore.end()) co_return;
    const auto user = found->second;
    // A debug trigger passes false here, although it is reported as "button".
    if (!isNetworkReachable(trigger == ResumeTrigger::button)) co_return;

    // Read before the status is overwritten with wip; it decides the stop type passed to runToEnd
    // below.
    const bool showedInterrupted = message->displayStatus() == AppModels::MessageStatus::interrupted;
    message->status = AppModels::MessageStatus::wip;
    message->clientStatus.showLoading = showLoading(message->fragments);
    const auto modifier = AppModels::SessionTransactionModifier::make(session);
    modifier->updateMessage(message, AppModels::MessageUpdateType{AppModels::MessageUpdateType::content});
    session->commit(modifier);

    AppModels::Request::ChatResumeStream body;
    body.chat_session_id = session->id;
    body.message_id = message->id;
    // Both optionals are empty: there is no earlier status to write back, and no answer was added
    // under the parent. The user message found above stands as the prompt.
    const PreSendSseContext attempt(std::move(accountContext), session, user, message, std::nullopt, std::nullopt,
                                    StreamClock::shared().now(), makeClientStreamId(), transaction,
                                    VTEvent::Properties::StreamScenario::resume);
    auto context = attempt.streamingContext(AppModels::Request::SharedCompletion::resumeStream(body, std::nullopt));
    auto running = runToEnd(std::move(context), showedInterrupted ? StopType::none() : StopType::fromStream(), trigger);
    co_await std::move(running);
}

}  // namespace Sse
