/*
 * Turns an alert's optional subtitle into body text, passing attributed text through unchanged and
 * giving plain text the body style.
 */
#include "src/Views/UIKit/AlertConfig.hpp"

#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

namespace AlertManagerTypes {

std::optional<NSAttributedString> AlertConfig::body() const {
    if (!subtitle) return std::nullopt;
    if (const auto* a = std::get_if<Subtitle::AttributedString>(&subtitle->value)) return a->value;
    const auto& text = std::get<Subtitle::String>(subtitle->value).value;
    // An absent string gives no body, while an empty one still gives a body of zero length.
    if (!text) return std::nullopt;
    NSParagraphStyle style;
    style.lineHeightMultiple = 1.4;
    style.alignment = NSTextAlignment::center;
    NSAttributes attributes;
    attributes.font = UIFont::systemFont(14);
    attributes.foregroundColor = Palette::textSecondary();
    attributes.paragraphStyle = style;
    attributes.kern = 0.01;
    return NSAttributedString(*text, attributes);
}

}  // namespace AlertManagerTypes
