#pragma once

#include <cstddef>
#include <string>

#include "platform/uikit/Geometry.hpp"
#include "src/Mermaid/MermaidTheme.hpp"

// A rendered diagram's identity in the cache: source, theme and container size. Sources compare
// under canonical equivalence; session, message and diagram ids are no part of it, so one source
// shares one entry across messages.
class MermaidCacheKey {
  public:
    MermaidCacheKey(std::string content, MermaidTheme theme, UIKit::CGSize containerSize);

    const std::string& content() const { return content_; }
    MermaidTheme theme() const { return theme_; }
    UIKit::CGSize containerSize() const { return containerSize_; }

    friend bool operator==(const MermaidCacheKey& a, const MermaidCacheKey& b) {
        return a.normalized_ == b.normalized_ && a.theme_ == b.theme_ &&
               a.containerSize_.width == b.containerSize_.width &&
               a.containerSize_.height == b.containerSize_.height;
    }
    std::size_t hash() const;

  private:
    std::string content_;
    std::string normalized_;  // NFC: equal for canonically equivalent sources
    MermaidTheme theme_;
    UIKit::CGSize containerSize_;
};

template <>
struct std::hash<MermaidCacheKey> {
    std::size_t operator()(const MermaidCacheKey& key) const noexcept { return key.hash(); }
};
