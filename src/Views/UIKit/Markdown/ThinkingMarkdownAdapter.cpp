/*
 * Builds the single MarkdownConfig used for reasoning text. Every colour set here is the secondary
 * text colour, and the six heading levels repeat the body's 15-point size and 24-point line
 * height, so a heading does not stand out by size.
 */
#include "src/Views/UIKit/Markdown/ThinkingMarkdownAdapter.hpp"

#include "src/Views/UIKit/Palette.hpp"

const MarkdownConfig& ThinkingMarkdownAdapter::config() {
    static const MarkdownConfig config(MarkdownConfig::Values{
        .latexFontSize = 15,
        .latexColor = Palette::textSecondary(),
        .bodyFontSize = 15,
        .bodyLineHeight = 24,
        .bodyColor = Palette::textSecondary(),
        .inlineCodeFontSize = 14,
        .inlineCodeColor = Palette::textSecondary(),
        .blockCodeFontSize = 12,
        .blockCodeLineHeight = 18,
        .blockCodeColor = Palette::textSecondary(),
        .lineBreakHeight = 16,
        .headings = {{{15, 24}, {15, 24}, {15, 24}, {15, 24}, {15, 24}, {15, 24}}},
        .listItemSpace = 6,
    });
    return config;
}
