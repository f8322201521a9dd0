#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/MathError.hpp"
#include "platform/math/ParsedFormula.hpp"
#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIColor.hpp"

// Inline formulas as attributed strings that a paragraph takes in, and the parsed block formulas the
// block-formula view draws. Every result is cached, failures included, without bound until
// `clearCaches()`. Main thread only.
struct MathString {
    MathString() = delete;

    struct InlineString {
        // Shared by every caller asking for the same formula: read it, never change it.
        std::shared_ptr<const UIKit::NSAttributedString> string;
        // The image renderer's tallest image; absent from the typeset renderer.
        std::optional<UIKit::CGFloat> lineHeight;
    };
    using InlineResult = std::expected<InlineString, Math::MathError>;
    using BlockResult = std::expected<Math::ParsedFormula, Math::MathError>;
    using InlineRenderer =
        std::function<InlineResult(std::string_view latex, const UIKit::UIColor& color,
                                   UIKit::CGFloat fontSize, UIKit::CGFloat baselineOffset)>;

    // The renderer the flattener calls, chosen at its first use by the remote setting
    // "ios_new_inline_latex" (false: the typeset renderer).
    static const InlineRenderer& inlineRenderer();
    // Where the setting is read from; the app points it at its remote settings before the first
    // formula. Unset, the setting's default (false) holds.
    static std::function<bool()>& newInlineLatexSetting();

    // Lays the formula out and cuts it where it may wrap (after top-level relations and binary
    // operators); each piece becomes an image on the text's baseline, raised by the offset.
    static InlineResult typesetInline(std::string_view latex, const UIKit::UIColor& color,
                                      UIKit::CGFloat fontSize, UIKit::CGFloat baselineOffset);
    // Draws the whole formula as one image, keyed by its 0xAARRGGBB colour and whole font size.
    static InlineResult latexImagesInline(std::string_view latex, const UIKit::UIColor& color,
                                          UIKit::CGFloat fontSize, UIKit::CGFloat baselineOffset);
    // A block formula parsed once.
    static BlockResult blockFormula(std::string_view latex);

    // The colour as 0xAARRGGBB, resolved for the app's current appearance.
    static std::uint32_t formulaARGB(const UIKit::UIColor& color);
    // The colour as 0xAARRGGBB in the appearance of those traits.
    static std::uint32_t formulaARGB(const UIKit::UIColor& color, const UIKit::UITraitCollection& traits);

    static void clearCaches();
    // Entries of the three caches (tests).
    static std::size_t cachedCount();
};
