#pragma once

#include <cstdint>

#include "src/Mermaid/MermaidCacheKey.hpp"
#include "src/foundation/LRUCache.hpp"

// Marks sources that render to an empty diagram: only the presence of a key counts.
class MermaidEmptyImageCache : public LRUCache<MermaidCacheKey, std::uint8_t> {
  public:
    using LRUCache::LRUCache;
};
