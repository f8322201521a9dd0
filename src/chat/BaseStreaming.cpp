/*
 * Runs one streaming request from sending to end handling. Chunk batches go to a StreamRun, and
 * the publisher's completion or a cancellation becomes one StreamEndType, which finishStream reads
 * together with that run. The work happens in a main-actor task whose handle is shared by the
 * conversation's entry and the waiting caller. Order matters: the run and its stop block are set
 * up before the request starts, and the entry is registered before the caller first suspends.
 */
#include "src/chat/BaseStreaming.hpp"

#include "src/chat/CompletionChunkPublisher.hpp"
#include "src/chat/FinishStream.hpp"
#include "src/chat/SessionStream.hpp"
#include "src/chat/StreamAccount.hpp"
#include "src/chat/StreamClock.hpp"
#include "src/chat/StreamRun.hpp"
#include "src/foundation/LockedVariable.hpp"
#include "src/foundation/SafeContinuation.hpp"
#include "src/network/Api.hpp"

#include "platform/concurrency/Cancellation.hpp"
#include "platform/concurrency/MainActor.hpp"

namespace Sse {

namespace {

using CancelAction = LockedVariable<std::function<void()>>;

constexpr const char* runnerLabel =
    "baseStreaming(streamingContext:isAutoResume:bizCodeType:stopType:resumeTrigger:)";

// The soft stop of an answer known in advance.
StopAction requestSoftStopAction(std::weak_ptr<Api> api, std::string sessionId, AppModels::MessageId id) {
    return [api = std::move(api), sessionId = std::move(sessionId), id]() {
        return requestSoftStop(api, sessionId, id);
    };
}

// Shared box for the subscription, which exists only once sink has returned; the cancel action and
// the stream task must both reach the same one.
struct Subscription {
    Combine::AnyCancellable cancellable;
};

// Suspends until the publisher completes or the cancel action runs. Both paths can resume the same
// continuation, so it has to tolerate a second resume.
Concurrency::Task<StreamEndType> awaitStreamEnd(Combine::AnyPublisher<CompletionChunkStream::Batch, Http::ChatError> publisher,
                                                std::shared_ptr<StreamRun> run,
                                                std::shared_ptr<CancelAction> cancelAction,
                                                std::shared_ptr<Subscription> subscription) {
    auto body = [publisher = std::move(publisher), run, cancelAction,
                 subscription](std::shared_ptr<SafeContinuation<StreamEndType>> continuation) {
        // The subscription does not keep the run alive; a batch that arrives after the run is gone
        // is dropped.
        const std::weak_ptr<StreamRun> weak = run;
        subscription->cancellable = publisher.sink(
            [continuation](const Combine::Completion<Http::ChatError>& completion) {
                continuation->resume(completion.error ? StreamEndType::error(*completion.error)
                                                      : StreamEndType::finished());
            },
            [weak](const CompletionChunkStream::Batch& batch) {
                if (const auto held = weak.lock()) held->handleChunkBatch(batch);
            });
        // Cancelling a subscription delivers no completion, so the action must also resume the
        // continuation, or the wait would never end.
        cancelAction->setValue([subscription, continuation] {
            subscription->cancellable.cancel();
            continuation->resume(StreamEndType::cancelled());
        });
    };
    co_return co_await withSafeContinuation<StreamEndType>(runnerLabel, std::move(body));
}

}  // namespace

Concurrency::Task<StreamEnd> baseStreaming(std::shared_ptr<StreamingSseContext> context, bool isAutoResume,
                                           StopType stopType, std::optional<ResumeTrigger> resumeTrigger) {
    Concurrency::MainActor::assertIsolated();
    const auto session = context->session;
    const auto user = context->user;
    const auto account = context->accountContext;

    const auto run = StreamRun::make(context, isAutoResume, stopType, resumeTrigger);
    const std::weak_ptr<StreamRun> weak = run;
    // Held weakly, so the conversation's entry does not keep the run alive through this block;
    // once the run is gone, detaching does nothing.
    auto detachBlock = makeRef<std::function<void()>>([weak] {
        if (const auto held = weak.lock()) held->detach();
    });
    // An answer whose id is already known can be stopped from the start; for other kinds no stop
    // block is installed here.
    if (stopType.kind == StopType::Case::messageId) {
        run->installStopBlock(requestSoftStopAction(account->streamApi(), session->id, stopType.id));
    }

    auto stream = account->streamApi()->startCompletionStream(context->request);
    run->reporter().reportRequest();
    // Only a user message that still has a local id is tied to this stream.
    if (AppModels::isLocalMessageId(user->id)) user->clientStatus.clientStreamId = context->clientStreamId;

    auto cancelAction = std::make_shared<CancelAction>([] {});
    auto subscription = std::make_shared<Subscription>();
    auto streamTask = Concurrency::spawnOnMainActor(
        [run, cancelAction, subscription, publisher = stream.publisher]() -> Concurrency::Task<StreamEnd> {
            // The action is read when the cancellation happens, not when the handler is built,
            // because awaitStreamEnd replaces the empty one later.
            auto onCancel = [cancelAction] {
                const auto action = cancelAction->value();
                action();
            };
            auto awaiting = awaitStreamEnd(publisher, run, cancelAction, subscription);
            auto guarded = Concurrency::withTaskCancellationHandler(std::move(awaiting), std::move(onCancel));
            const auto end = co_await std::move(guarded);
            // Nothing holds the subscription and the continuation in a circle any more.
            cancelAction->setValue([] {});
            subscription->cancellable.cancel();
            // A stream that ends 0.3 seconds after the start waits another 0.7 before its end
            // handling; one that ends after 2.4 seconds goes on at once. The subscription is
            // already cancelled, so no batch changes the run meanwhile.
            auto floor = StreamClock::shared().sleepUntilElapsed(1.0, run->context()->startTime);
            co_await std::move(floor);
            co_return finishStream(end, *run);
        });

    // The entry carries the task's handle, so it can only be registered after the spawn; doing it
    // before the wait below lets others stop or detach the stream while it runs.
    session->registerRunningStream(std::make_shared<SessionStream>(
        context->clientStreamId, streamTask, run->baseInfo(), stream.pauseable, stream.request,
        run->stopBlock(), run->blockNextMessagePublisher(), detachBlock, StopContext{}));
    co_return co_await streamTask.value();
}

}  // namespace Sse
