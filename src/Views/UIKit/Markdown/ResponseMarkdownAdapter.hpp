#pragma once

#include "src/Views/UIKit/Markdown/MarkdownConfig.hpp"

// Answer text: its style set, a code banner with the language and a copy button, tappable links
// and reference badges.
struct ResponseMarkdownAdapter {
    ResponseMarkdownAdapter() = delete;
    // Made on first use, kept for the process.
    static const MarkdownConfig& config();
    static constexpr bool showsCodeBlockBanner = true;
    static constexpr bool rendersLinks = true;
    static constexpr bool resolvesReferences = true;
};
