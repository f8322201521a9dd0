/*
 * Derives fonts and baseline offsets from a plain set of sizes, line heights and colours. The
 * members are const, so everything is computed once in the constructor's initialiser list, where
 * some entries measure fonts made earlier. Heading lookups return references into the object and
 * are valid only while it lives.
 */
#include "src/Views/UIKit/Markdown/MarkdownConfig.hpp"

#include <algorithm>

namespace {

// A 24-point line with a font 20 high gives (24 - 20) / 2 = 2; a font taller than the line gives a
// negative offset.
UIKit::CGFloat centringOffset(UIKit::CGFloat lineHeight, const UIKit::UIFont& font) {
    return (lineHeight - font.lineHeight()) / 2;
}

// The index counts from 0, so heading level 1 is index 0; it must stay within 0 to 5.
UIKit::UIFontPtr headingFontOf(const MarkdownConfig::Values& v, int index) {
    return UIKit::UIFont::systemFont(v.headings[static_cast<std::size_t>(index)][0],
                                     UIKit::UIFontWeightSemibold);
}

FontConfig headingConfigOf(const MarkdownConfig::Values& v, int index) {
    const auto& h = v.headings[static_cast<std::size_t>(index)];
    return {h[0], h[1], centringOffset(h[1], *headingFontOf(v, index))};
}

}  // namespace

// Members are initialised in the order the header declares them, whatever the order here. The body
// and inline code offsets dereference bodyFont and inlineCodeFont, so those fonts must stay
// declared first. Inline code takes the body's line height, which keeps lines that mix the two
// even.
MarkdownConfig::MarkdownConfig(const Values& v)
    : latexFontSize(v.latexFontSize),
      latexColor(v.latexColor),
      bodyFontSize(v.bodyFontSize),
      bodyLineHeight(v.bodyLineHeight),
      bodyColor(v.bodyColor),
      bodyFont(UIKit::UIFont::systemFont(v.bodyFontSize, UIKit::UIFontWeightRegular)),
      bodyBaselineOffset(centringOffset(v.bodyLineHeight, *bodyFont)),
      inlineCodeFont(UIKit::UIFont::monospacedSystemFont(v.inlineCodeFontSize, UIKit::UIFontWeightRegular)),
      inlineCodeConfig{v.inlineCodeFontSize, v.bodyLineHeight,
                       centringOffset(v.bodyLineHeight, *inlineCodeFont)},
      inlineCodeColor(v.inlineCodeColor),
      blockCodeFont(UIKit::UIFont::monospacedSystemFont(v.blockCodeFontSize, UIKit::UIFontWeightRegular)),
      blockCodeLineHeight(v.blockCodeLineHeight),
      blockCodeColor(v.blockCodeColor),
      lineBreakHeight(v.lineBreakHeight),
      h1Config(headingConfigOf(v, 0)),
      h2Config(headingConfigOf(v, 1)),
      h3Config(headingConfigOf(v, 2)),
      h4Config(headingConfigOf(v, 3)),
      h5Config(headingConfigOf(v, 4)),
      h6Config(headingConfigOf(v, 5)),
      h1Font(headingFontOf(v, 0)),
      h2Font(headingFontOf(v, 1)),
      h3Font(headingFontOf(v, 2)),
      h4Font(headingFontOf(v, 3)),
      h5Font(headingFontOf(v, 4)),
      h6Font(headingFontOf(v, 5)),
      listItemSpace(v.listItemSpace) {}

// Clamping comes before the switch, so level 0 gives h1Config, level 9 gives h6Config, and the
// default case stands for 6 alone.
const FontConfig& MarkdownConfig::headingConfig(int level) const {
    switch (std::clamp(level, 1, 6)) {
        case 1:
            return h1Config;
        case 2:
            return h2Config;
        case 3:
            return h3Config;
        case 4:
            return h4Config;
        case 5:
            return h5Config;
        default:
            return h6Config;
    }
}

// Clamps as headingConfig does, so a level's font and metrics always belong together.
const UIKit::UIFontPtr& MarkdownConfig::headingFont(int level) const {
    switch (std::clamp(level, 1, 6)) {
        case 1:
            return h1Font;
        case 2:
            return h2Font;
        case 3:
            return h3Font;
        case 4:
            return h4Font;
        case 5:
            return h5Font;
        default:
            return h6Font;
    }
}
