#pragma once

#include "platform/uikit/UIColor.hpp"
#include "src/foundation/Typography.hpp"

// The look every settings table shares: its colours (each a light and dark pair) and its type styles.
namespace ProfileStyle {

UIKit::UIColor tableBackground();
UIKit::UIColor separator();
UIKit::UIColor cellBackground();
UIKit::UIColor primaryText();
UIKit::UIColor secondaryText();
UIKit::UIColor chevronGrey();
UIKit::UIColor destructiveRed();

// Row icons and the forward chevron.
const Typography::FontStyle& body();
const Typography::FontStyle& navigationTitle();
// Section headers and footers.
const Typography::FontStyle& sectionText();
// The profile footer's lines.
const Typography::FontStyle& footerNote();

// Row icons grow with the text size: the body size now over its size at the large category.
UIKit::CGFloat iconScale();
// The category the settings show: the current one, capped at extra-extra-extra large.
UIKit::UIContentSizeCategory cappedCategory();

}  // namespace ProfileStyle
