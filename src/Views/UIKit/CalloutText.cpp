/*
 * Gives a label its text in the callout style, with font size and line height both taken from the
 * one content size category read at the time of the call.
 */
#include "src/Views/UIKit/CalloutText.hpp"

#include "src/foundation/Typography.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

void setCalloutText(UILabel& label, std::string_view text, const UIColor& color) {
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const auto& style = Typography::FontStyle::callout;
    setText(label, text, color, UIFont::systemFont(style.fontSize(category), UIFontWeightMedium),
            style.lineHeightFor(category), NSTextAlignment::center);
}
