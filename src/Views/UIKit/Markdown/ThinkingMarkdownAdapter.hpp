#pragma once

#include "src/Views/UIKit/Markdown/MarkdownConfig.hpp"

// Reasoning text: one smaller size for everything, no code banner, links as plain text and
// references as their literal markers.
struct ThinkingMarkdownAdapter {
    ThinkingMarkdownAdapter() = delete;
    // Made on first use, kept for the process.
    static const MarkdownConfig& config();
    static constexpr bool showsCodeBlockBanner = false;
    static constexpr bool rendersLinks = false;
    static constexpr bool resolvesReferences = false;
};
