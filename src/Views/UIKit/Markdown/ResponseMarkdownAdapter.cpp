/*
 * Holds the fixed style values of answer text and warms up what they need ahead of use. The config
 * is built by whichever call comes first, which may be prepare() itself.
 */
#include "src/Views/UIKit/Markdown/ResponseMarkdownAdapter.hpp"

#include "src/Markdown/Document.hpp"
#include "src/Views/UIKit/Palette.hpp"

const MarkdownConfig& ResponseMarkdownAdapter::config() {
    // The palette colours are read once, when this is first run; later calls return the same
    // object.
    static const MarkdownConfig config(MarkdownConfig::Values{
        .latexFontSize = 17,
        .latexColor = Palette::textPrimary(),
        .bodyFontSize = 17,
        .bodyLineHeight = 26,
        .bodyColor = Palette::textPrimary(),
        .inlineCodeFontSize = 16,
        .inlineCodeColor = Palette::textSecondary(),
        .blockCodeFontSize = 13,
        .blockCodeLineHeight = 20,
        .blockCodeColor = Palette::textSecondaryStrong(),
        .lineBreakHeight = 20,
        .headings = {{{23, 34}, {21, 30}, {19, 28}, {17, 26}, {17, 26}, {17, 26}}},
        .listItemSpace = 8,
    });
    return config;
}

void ResponseMarkdownAdapter::prepare() {
    // Reading a font's metrics opens it, and the layouts in it find it open.
    const MarkdownConfig& c = config();
    // The metric is thrown away, as is the small document parsed below: both calls are made for
    // their side effects alone.
    for (const auto* font : {&c.bodyFont, &c.inlineCodeFont, &c.blockCodeFont, &c.h1Font, &c.h2Font, &c.h3Font,
                             &c.h4Font, &c.h5Font, &c.h6Font})
        (void)(*font)->ascender();
    (void)Document::parsing("*a*");
}
