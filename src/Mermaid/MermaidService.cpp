/*
 * Answers a diagram request from the cache or queues it for rendering. On a miss, params whose
 * completion wraps the caller's go into the pool, and the renderer is then prompted to pick a
 * task. When that render ends, the wrapper runs with the outcome.
 */
#include "src/Mermaid/MermaidService.hpp"

#include "src/events/VTEvent.hpp"

MermaidService::MermaidService()
    : taskPool(MermaidTaskPool::make()), renderer(MermaidRenderer::make(taskPool)) {}

std::shared_ptr<MermaidService> MermaidService::make() {
    return std::shared_ptr<MermaidService>(new MermaidService());
}

MermaidService& MermaidService::shared() {
    static const std::shared_ptr<MermaidService> service = make();
    return *service;
}

std::optional<MermaidCache::Result> MermaidService::render(const Request& request) {
    const auto theme = currentMermaidTheme();
    const auto orientation = currentMermaidOrientation();
    const MermaidCacheKey key(request.source, theme, containerSize(orientation));
    // A message that stopped streaming without a closing fence counts as finished: its result is
    // cached but not reported. While text still streams and no fence has come, the result only
    // goes to the caller.
    const bool finished = request.closingFenceArrived || !request.messageStreaming;
    MermaidGenerationParams params{
        request.sessionId,
        request.messageId,
        request.mermaidId,
        request.source,
        finished,
        completeGeneration(request.closingFenceArrived, request.messageId, request.mermaidId, finished,
                           weak_from_this(), request.source, request.completion),
        request.fragmentId,
    };
    // On a hit the request's completion is never called; the returned value is the whole answer.
    if (auto known = cache[key]) return known;
    taskPool->enqueue(params);
    renderer->renderNextTask();
    return std::nullopt;
}

MermaidGenerationParams::Completion MermaidService::completeGeneration(
    bool report, std::int64_t messageId, std::int64_t mermaidId, bool cache,
    std::weak_ptr<MermaidService> service, std::string source,
    MermaidGenerationParams::Completion completion) {
    return [=](const MermaidGeneration& generation) {
        if (report) {
            VTEvent::PropertyMap properties{
                {"chat_session_id", VTEvent::currentChatSessionId()},
                {"chat_message_id", messageId},
                {"is_success", VTEvent::boolValue(generation.result.has_value())},
                {"is_inline_mermaid", std::int64_t{1}},
                {"mermaid_id", mermaidId},
            };
            if (!generation.result) {
                const auto& error = generation.result.error();
                properties["error_reason"] = error.kind() == MermaidGenerationError::Kind::renderFailed
                                                 ? std::string("renderFail")
                                                 : error.description();
            }
            VTEvent::send("mermaid_preview_result", properties);
        }
        if (cache) {
            if (auto owner = service.lock()) {
                // Theme and size come from the generation, as either may have changed since the
                // request was queued.
                const MermaidCacheKey key(source, generation.theme, generation.containerSize);
                if (generation.result) {
                    owner->cache.store(*generation.result, key);
                } else if (generation.result.error().kind() == MermaidGenerationError::Kind::renderFailed) {
                    // Other kinds of error are not stored, so a later request can render the
                    // diagram again.
                    owner->cache.storeError(generation.result.error(), key);
                }
            }
        }
        if (completion) completion(generation);
    };
}
