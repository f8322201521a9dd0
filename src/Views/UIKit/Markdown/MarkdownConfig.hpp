#pragma once

#include <array>

#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIFont.hpp"
#include "src/Views/UIKit/Markdown/FontConfig.hpp"

// The style set of one kind of rendered Markdown (answer or reasoning text): fonts, sizes, fixed
// line heights, baseline offsets and colours. Immutable once made; the colours follow light and
// dark by themselves.
class MarkdownConfig {
  public:
    // The values of one kind of text, before the fonts are made.
    struct Values {
        UIKit::CGFloat latexFontSize;
        UIKit::UIColor latexColor;
        UIKit::CGFloat bodyFontSize;
        UIKit::CGFloat bodyLineHeight;
        UIKit::UIColor bodyColor;
        UIKit::CGFloat inlineCodeFontSize;
        UIKit::UIColor inlineCodeColor;
        UIKit::CGFloat blockCodeFontSize;
        UIKit::CGFloat blockCodeLineHeight;
        UIKit::UIColor blockCodeColor;
        UIKit::CGFloat lineBreakHeight;
        // Size and line height of heading levels 1 to 6.
        std::array<std::array<UIKit::CGFloat, 2>, 6> headings;
        UIKit::CGFloat listItemSpace;
    };

    explicit MarkdownConfig(const Values& values);

    const UIKit::CGFloat latexFontSize;
    const UIKit::UIColor latexColor;
    const UIKit::CGFloat bodyFontSize;
    const UIKit::CGFloat bodyLineHeight;
    const UIKit::UIColor bodyColor;
    const UIKit::UIFontPtr bodyFont;
    const UIKit::CGFloat bodyBaselineOffset;
    const UIKit::UIFontPtr inlineCodeFont;
    const FontConfig inlineCodeConfig;
    const UIKit::UIColor inlineCodeColor;
    const UIKit::UIFontPtr blockCodeFont;
    const UIKit::CGFloat blockCodeLineHeight;
    const UIKit::UIColor blockCodeColor;
    const UIKit::CGFloat lineBreakHeight;
    const FontConfig h1Config, h2Config, h3Config, h4Config, h5Config, h6Config;
    const UIKit::UIFontPtr h1Font, h2Font, h3Font, h4Font, h5Font, h6Font;
    const UIKit::CGFloat listItemSpace;

    // Heading level 1 to 6 (clamped).
    const FontConfig& headingConfig(int level) const;
    const UIKit::UIFontPtr& headingFont(int level) const;
};
