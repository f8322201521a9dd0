#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "src/Mermaid/MermaidCache.hpp"
#include "src/Mermaid/MermaidRenderer.hpp"
#include "src/Mermaid/MermaidTaskPool.hpp"

// The entry to inline diagram rendering: the cache first, then the pool and the renderer, with each
// result reported and cached before it reaches its caller. Main thread.
class MermaidService : public std::enable_shared_from_this<MermaidService> {
  public:
    // Made on first use; it starts loading the generation page.
    static MermaidService& shared();
    static std::shared_ptr<MermaidService> make();

    // One inline diagram as its view asks for it.
    struct Request {
        std::string sessionId;  // "share-" prefixed in share mode
        std::int64_t messageId = 0;
        std::int64_t mermaidId = 0;
        std::string source;
        bool closingFenceArrived = false;
        bool messageStreaming = false;
        MermaidGenerationParams::Completion completion;
        std::int64_t fragmentId = 0;  // the message fragment whose document holds the diagram
    };

    // What the cache knows of the request's diagram; when it knows nothing, the render is queued and
    // the completion will be called.
    std::optional<MermaidCache::Result> render(const Request& request);

    // The completion of one request: reports "mermaid_preview_result" when report is set, stores
    // the result when cache is set (and the service still exists), then calls the caller's completion.
    static MermaidGenerationParams::Completion completeGeneration(
        bool report, std::int64_t messageId, std::int64_t mermaidId, bool cache,
        std::weak_ptr<MermaidService> service, std::string source,
        MermaidGenerationParams::Completion completion);

    MermaidCache cache;
    const std::shared_ptr<MermaidTaskPool> taskPool;
    const std::shared_ptr<MermaidRenderer> renderer;

  private:
    MermaidService();
};
