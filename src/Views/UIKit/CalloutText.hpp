#pragma once

#include <string_view>

#include "platform/uikit/UILabel.hpp"

// The text of the floating cards (toast and loading card): the callout size and line height of
// the current text size, medium weight, centred.
void setCalloutText(UIKit::UILabel& label, std::string_view text, const UIKit::UIColor& color);
