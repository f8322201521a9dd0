#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct MermaidGeneration;

// One render request. Equal requests name the same diagram with the same source; the repair
// permission and the completion take no part. A diagram is named by its conversation, message,
// fragment and number, so diagrams of two fragments of one message never collide.
struct MermaidGenerationParams {
    using Completion = std::function<void(const MermaidGeneration&)>;  // called on the main thread

    std::string sessionId;  // "share-" prefixed in share mode
    std::int64_t messageId = 0;
    std::int64_t mermaidId = 0;  // running number of the diagram in its message, from 0
    std::string content;
    bool canTryFix = false;  // a failed render may be retried once with quoted labels
    Completion completion;
    std::int64_t fragmentId = 0;  // the message fragment whose document holds the diagram

    friend bool operator==(const MermaidGenerationParams& a, const MermaidGenerationParams& b) {
        return a.sessionId == b.sessionId && a.messageId == b.messageId && a.fragmentId == b.fragmentId &&
               a.mermaidId == b.mermaidId && a.content == b.content;
    }
};

template <>
struct std::hash<MermaidGenerationParams> {
    std::size_t operator()(const MermaidGenerationParams& p) const noexcept {
        std::size_t h = std::hash<std::string>{}(p.sessionId);
        const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<std::int64_t>{}(p.messageId));
        mix(std::hash<std::int64_t>{}(p.fragmentId));
        mix(std::hash<std::int64_t>{}(p.mermaidId));
        mix(std::hash<std::string>{}(p.content));
        return h;
    }
};
