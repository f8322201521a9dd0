#pragma once

#include "src/Views/UIKit/Markdown/MarkdownConfig.hpp"

// Answer text: its style set, a code banner with the language and a copy button, tappable links
// and reference badges.
struct ResponseMarkdownAdapter {
    ResponseMarkdownAdapter() = delete;
    // Made on first use, kept for the process.
    static const MarkdownConfig& config();
    // Opens what the first answer's text needs and would otherwise open in the frame its first
    // words come: the fonts of the config, the code font, the parser's first memory. Main thread.
    static void prepare();
    static constexpr bool showsCodeBlockBanner = true;
    static constexpr bool rendersLinks = true;
    static constexpr bool resolvesReferences = true;
};
