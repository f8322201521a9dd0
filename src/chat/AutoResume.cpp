/*
 * Keeps an unfinished answer going by running baseStreaming repeatedly until an attempt needs no
 * successor or a stop condition is met. Each pass registers a PreSendStream entry, pauses if the
 * last attempt brought nothing, checks for a stop, a detach or a lost network, and then awaits the
 * attempt. windowStart and count carry progress from pass to pass, while LoopState is shared with
 * the stop action, which can run while the loop is suspended. Once the loop has begun, each way
 * out goes through cleanUp.
 */
#include "src/chat/AutoResume.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "src/chat/BaseStreaming.hpp"
#include "src/chat/ChunkDispatcher.hpp"
#include "src/chat/PreSendStream.hpp"
#include "src/chat/SseReporter.hpp"
#include "src/chat/StreamAccount.hpp"
#include "src/chat/StreamClock.hpp"
#include "src/chat/StreamGuards.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventStream.hpp"

namespace Sse {

namespace {

using AppModels::Message;
using AppModels::MessageStatus;
using AppModels::MessageUpdateType;

void commitContent(const std::shared_ptr<AppModels::Session>& session, const std::shared_ptr<Message>& answer) {
    const auto modifier = AppModels::SessionTransactionModifier::make(session);
    modifier->updateMessage(answer, MessageUpdateType{MessageUpdateType::content});
    session->commit(modifier);
}

void markInterrupted(const std::shared_ptr<AppModels::Session>& session, const std::shared_ptr<Message>& answer) {
    answer->status = MessageStatus::interrupted;
    commitContent(session, answer);
}

void markWorking(const std::shared_ptr<AppModels::Session>& session, const std::shared_ptr<Message>& answer) {
    // Both conditions must hold to skip the commit: an answer in progress that does not show its
    // loading state is still written.
    if (answer->status == MessageStatus::wip && answer->clientStatus.showLoading) return;
    answer->status = MessageStatus::wip;
    answer->clientStatus.showLoading = true;
    commitContent(session, answer);
}

std::int64_t wholeMilliseconds(double seconds) {
    const double ms = seconds * 1000;
    // The fraction is cut off, not rounded: 1.2345 seconds gives 1234. A negative difference gives
    // 0.
    return ms > 0 ? static_cast<std::int64_t>(ms) : 0;
}

// What the loop, its stop action and its pauses share.
struct LoopState {
    // While true, the loop's stop action stops the loop; the clean-up clears it first.
    bool active = true;
    // Set by stopLoop alone, so the loop can tell the user's stop from a pause that was cut short
    // for another reason.
    bool stopped = false;
    Concurrency::TaskHandle<bool> pause;
};

// The setting "auto_resume_request_timeout_ms" falls back to this without an account to read it from.
constexpr double defaultRequestTimeoutMs = 3000;

}  // namespace

Concurrency::Task<void> autoResume(std::shared_ptr<StreamingSseContext> context) {
    Concurrency::MainActor::assertIsolated();
    const auto answer = context->agent;
    const auto session = context->session;
    const auto clientStreamId = context->clientStreamId;
    const auto transactionId = context->sseTransaction._sseId.uuidString();
    const auto scenario = context->scenario;
    // The resume request names the answer by its id, so a message without a positive id, or one
    // that is not the assistant's, is marked interrupted at once. No entry has been registered
    // here yet, so there is nothing to clean up.
    if (answer->id <= 0 || answer->role != AppModels::MessageRole::assistant) {
        markInterrupted(session, answer);
        co_return;
    }

    const auto& clock = StreamClock::shared();
    const auto& account = context->accountContext;
    const auto timing = account ? account->autoResumeTiming() : AutoResumeTiming{};
    double windowStart = clock.now();
    const MachTime sseCreatedTime = context->sseCreatedTime;
    // Must be read before markWorking overwrites the status. An answer already shown as
    // interrupted gets no soft stop, neither in the holder nor in the attempts.
    const bool showedInterrupted = answer->displayStatus() == MessageStatus::interrupted;
    int count = 0;

    std::optional<StopAction> softStop;
    if (!showedInterrupted) {
        const std::weak_ptr<Api> api = account ? account->streamApi() : nullptr;
        // The request runs in a task of its own and the action returns at once, so a stop does not
        // wait for the service's reply. The client is held weakly and is not kept alive by the
        // action.
        softStop = [api, sessionId = session->id, id = answer->id]() -> Concurrency::Task<StopResult> {
            Concurrency::spawnOnMainActor([api, sessionId, id]() -> Concurrency::Task<void> {
                (void)co_await requestSoftStop(api, sessionId, id);
            });
            co_return StopResult{};
        };
    }
    // The same holder goes to each entry the loop registers, so changing its value once changes
    // what a stop does.
    const auto holder = makeStopHolder(softStop);
    const auto state = std::make_shared<LoopState>();
    // The user's stop between attempts: the loop ends at its next check, its pause at once.
    const StopAction stopLoop = [state]() -> Concurrency::Task<StopResult> {
        if (state->active) {
            state->stopped = true;
            state->pause.cancel();
        }
        co_return StopResult{};
    };

    // Two kinds of entry share the client stream id: the one for the attempt being prepared and
    // the running one, which baseStreaming leaves to its caller to remove.
    const auto cleanUp = [&] {
        state->active = false;
        session->removePreSendStream(clientStreamId);
        session->cancelStream(clientStreamId);
    };
    const auto giveUp = [&] {
        markInterrupted(session, answer);
        VTEvent::trackSseInterrupted(session->id, transactionId, millisecondsSince(sseCreatedTime), scenario);
        cleanUp();
    };

    markWorking(session, answer);
    for (;;) {
        const auto entry = std::make_shared<PreSendStream>(clientStreamId, session->id, answer, holder);
        session->registerPreSendStream(entry);
        // The count is 0 on the first pass and after an attempt that received data, so those go
        // out without a pause.
        if (count >= 1) {
            state->pause = Concurrency::spawnOnMainActor([interval = timing.intervalMs]() -> Concurrency::Task<bool> {
                auto sleeping = StreamClock::shared().sleepMilliseconds(interval);
                co_return co_await std::move(sleeping);
            });
            const bool waited = co_await state->pause.value();
            // A pause that did not run its full length ends the loop. Only the user's stop marks
            // the answer interrupted; otherwise its status stays as it is.
            if (!waited) {
                if (state->stopped) {
                    giveUp();
                } else {
                    cleanUp();
                }
                co_return;
            }
        }
        // On the first pass nothing is awaited before this point, so stopLoop is in place before
        // the loop first suspends. An empty holder stays empty.
        if (holder->value()) holder->setValue(stopLoop);
        // Checked before the stop flag: a detached answer belongs to another flow, so it must not
        // be marked interrupted here.
        if (entry->detached) {
            cleanUp();
            co_return;
        }
        if (state->stopped) {
            giveUp();
            co_return;
        }
        if (!isNetworkReachable(false)) {
            markInterrupted(session, answer);
            cleanUp();
            co_return;
        }

        AppModels::Request::ChatResumeStream body;
        body.chat_session_id = session->id;
        body.message_id = answer->id;
        const double timeoutMs = account ? account->autoResumeRequestTimeoutMs() : defaultRequestTimeoutMs;
        // The setting is in milliseconds and the request takes seconds: 3000 becomes 3.
        const double wait = timeoutMs / 1000;
        auto attempt = context->resumeContext(AppModels::Request::SharedCompletion::resumeStream(body, wait));
        const double attemptStart = clock.now();
        auto running = baseStreaming(attempt, true, showedInterrupted ? StopType::none() : StopType::messageId(answer->id),
                                     std::nullopt);
        const auto end = co_await std::move(running);

        const auto elapsedResume = wholeMilliseconds(clock.now() - attemptStart);
        VTEvent::send("sse_auto_resume", {{"chat_session_id", session->id},
                                          {"sse_transaction_uuid", transactionId},
                                          {"sse_time_elapsed", millisecondsSince(sseCreatedTime)},
                                          {"time_ela_resume", elapsedResume},
                                          {"is_success", std::int64_t{end.needAutoResume ? 0 : 1}}});

        // The end may supply a detached answer, whose status then counts instead of the
        // original's. The finish is tracked only if that status is final.
        if (!end.needAutoResume) {
            const auto settled = end.detachedAgent ? end.detachedAgent : answer;
            if (isFinal(settled->status)) {
                VTEvent::trackSseFinished(session->id, transactionId, elapsedResume, scenario);
            }
            cleanUp();
            co_return;
        }
        // Progress restarts the window and drops the next pause, but a stop outranks it. With the
        // default timing, an attempt that fails 4.2 seconds after the window began is followed by
        // a 1 second pause and another try; one that fails after 5.2 seconds gives up.
        if (end.didRecvDelta && !end.didStopped && !state->stopped) {
            windowStart = clock.now();
            count = 0;
        } else if (end.didStopped || state->stopped || !isNetworkReachable(false) ||
                   clock.now() - windowStart > timing.maxTimeMs / 1000) {
            giveUp();
            co_return;
        } else {
            count += 1;
        }
        // The attempt may have changed the status or the loading flag, so both are restored before
        // the next pass.
        markWorking(session, answer);
    }
}

}  // namespace Sse
