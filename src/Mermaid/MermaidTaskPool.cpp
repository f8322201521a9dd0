/*
 * Keeps the waiting diagrams in nested ordered maps: conversation, message, diagram. A task stays
 * in its place while it renders, so newer content can be left on it, and finish() either frees it
 * for another round or removes it. Enqueueing and a change of conversation both reorder the maps,
 * which decides what nextTask() hands out.
 */
#include "src/Mermaid/MermaidTaskPool.hpp"

#include "src/models/AppModels/Session.hpp"

namespace {

MermaidTaskPool::AccountSource& accountSource() {
    static MermaidTaskPool::AccountSource source;
    return source;
}

}  // namespace

void MermaidTaskPool::setAccountSource(AccountSource source) {
    accountSource() = std::move(source);
}

std::shared_ptr<MermaidTaskPool> MermaidTaskPool::make() {
    auto pool = std::shared_ptr<MermaidTaskPool>(new MermaidTaskPool());
    // followAccount() uses weak_from_this(), which works only once a shared_ptr owns the pool, so
    // it can't move into the constructor. A source installed later does not reach this pool.
    if (const auto& source = accountSource()) pool->followAccount(source());
    return pool;
}

void MermaidTaskPool::followAccount(const AccountPublisher& accounts) {
    std::weak_ptr<MermaidTaskPool> weak = weak_from_this();
    accountListener_ = accounts.sink([weak](const std::optional<CurrentSessionPublisher>& sessions) {
        if (auto self = weak.lock()) self->followCurrentSession(sessions);
    });
}

void MermaidTaskPool::enqueue(const MermaidGenerationParams& params) {
    // Taking each level out and putting it back makes it the newest. With conversations A, B in
    // that order, a request for A leaves B, A, and A is served first.
    auto session = tasks_.take(params.sessionId).value_or(SessionTasks{});
    auto message = session.take(params.messageId).value_or(MessageTasks{});
    const DiagramId diagram{params.fragmentId, params.mermaidId};
    // An existing task is reused, so its isRendering flag survives a request that arrives during
    // its render.
    auto task = message.take(diagram).value_or(std::make_shared<MermaidTaskValue>());
    task->pending = params.content;
    task->canTryFix = task->canTryFix || params.canTryFix;
    // Replaced together with the content, because the completion caches under its own source. A
    // request replaced before its render starts never has its completion called; one already
    // rendering keeps the copy it was handed.
    task->completion = params.completion;
    message.insertNewest(diagram, std::move(task));
    session.insertNewest(params.messageId, std::move(message));
    tasks_.insertNewest(params.sessionId, std::move(session));
}

std::optional<MermaidGenerationParams> MermaidTaskPool::nextTask() {
    for (auto s = tasks_.rbegin(); s != tasks_.rend(); ++s) {
        for (auto m = s->second.rbegin(); m != s->second.rend(); ++m) {
            for (auto t = m->second.rbegin(); t != m->second.rend(); ++t) {
                auto& task = *t->second;
                // A diagram being rendered is passed over even with newer content, so it never
                // renders twice at once.
                if (task.isRendering || !task.pending) continue;
                task.isRendering = true;
                auto content = std::move(*task.pending);
                // Moving the string out leaves the optional engaged; without the reset, finish()
                // would take it for a newer request.
                task.pending.reset();
                MermaidGenerationParams next{s->first,           m->first,       t->first.mermaidId,
                                             std::move(content), task.canTryFix, task.completion};
                next.fragmentId = t->first.fragmentId;
                return next;
            }
        }
    }
    return std::nullopt;
}

void MermaidTaskPool::finish(const MermaidGenerationParams& params) {
    auto* session = tasks_.find(params.sessionId);
    if (!session) return;
    auto* message = session->find(params.messageId);
    if (!message) return;
    const DiagramId diagram{params.fragmentId, params.mermaidId};
    auto* task = message->find(diagram);
    if (!task) return;
    (*task)->isRendering = false;
    if ((*task)->pending) return;  // a newer request came during the render
    // Emptied levels are removed from the inside out, stopping at the first that still holds
    // something.
    message->erase(diagram);
    if (!message->empty()) return;
    session->erase(params.messageId);
    if (!session->empty()) return;
    tasks_.erase(params.sessionId);
}

void MermaidTaskPool::followCurrentSession(const std::optional<CurrentSessionPublisher>& sessions) {
    // Dropped first, even on sign-out, so the previous account's conversations no longer reorder
    // the pool.
    sessionListener_.reset();
    if (!sessions) return;
    std::weak_ptr<MermaidTaskPool> weak = weak_from_this();
    // The same session object published again is no change of conversation.
    const auto sameObject = [](const std::shared_ptr<AppModels::Session>& a,
                               const std::shared_ptr<AppModels::Session>& b) { return a == b; };
    sessionListener_ = sessions->removeDuplicates(sameObject)
                           .sink([weak](const std::shared_ptr<AppModels::Session>& session) {
                               auto self = weak.lock();
                               if (self && session) self->promote(session->id);
                           });
}

void MermaidTaskPool::promote(const std::string& sessionId) {
    // A conversation with no tasks is left out rather than added empty. The move happens once: a
    // later enqueue for another conversation goes ahead of this one.
    if (auto group = tasks_.take(sessionId)) tasks_.insertNewest(sessionId, std::move(*group));
}
