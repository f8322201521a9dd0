#pragma once

#include <expected>
#include <optional>

#include "src/Mermaid/DataCacheValue.hpp"
#include "src/Mermaid/ImageCacheValue.hpp"
#include "src/Mermaid/MermaidCacheKey.hpp"
#include "src/Mermaid/MermaidEmptyImageCache.hpp"
#include "src/Mermaid/MermaidGenerationError.hpp"
#include "src/Mermaid/MermaidGenerationOutput.hpp"
#include "src/foundation/LRUCache.hpp"
#include "src/foundation/VTCache.hpp"

// The results of inline renders, in memory for the process: decoded images and final failures,
// their PNG bytes (kept longer, to rebuild an evicted image without a new render), and markers of
// sources that render to nothing. Main thread.
class MermaidCache {
  public:
    // What a lookup knows: success with no image (an empty diagram), success with the image, or the
    // remembered failure.
    using Result = std::expected<std::optional<ImageCacheValue>, MermaidGenerationError>;
    using ImageResult = std::expected<ImageCacheValue, MermaidGenerationError>;

    static constexpr std::int64_t imageCostLimit = 0x1400000;  // 20 MiB
    static constexpr std::int64_t dataUsageLimit = 0xA00000;   // 10 MiB
    static constexpr std::int64_t emptyMarkerLimit = 1024;

    MermaidCache();

    // Nothing known (render it), or what is.
    std::optional<Result> operator[](const MermaidCacheKey& key);
    void store(const MermaidGenerationOutput& output, const MermaidCacheKey& key);
    void storeError(const MermaidGenerationError& error, const MermaidCacheKey& key);

    VTCache<MermaidCacheKey, ImageResult> imageCache;
    LRUCache<MermaidCacheKey, DataCacheValue> dataCache;
    MermaidEmptyImageCache emptyImageCache;
};
