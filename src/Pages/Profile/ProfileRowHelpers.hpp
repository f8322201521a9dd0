#pragma once

#include "platform/uikit/NSAttributedString.hpp"
#include "platform/uikit/UIImage.hpp"

#include <optional>
#include <string>

// The parts of a settings row's content: its icon, its title and its secondary text.

// The image centred in a square of 24 × the icon scale; its size (or its own) × the scale. Tinted in
// the primary text colour unless it keeps its own colours.
UIKit::UIImagePtr makeRowIcon(const UIKit::UIImagePtr& image, bool keepsOriginalColors = false,
                              std::optional<UIKit::CGSize> size = std::nullopt);
// A platform symbol the same way; an unknown name gives the empty square.
UIKit::UIImagePtr makeRowSystemIcon(const std::string& name);
// The localised key in the primary text colour.
UIKit::NSAttributedString makeRowTitle(const std::string& key);
// The text in the secondary text colour; none without a text.
std::optional<UIKit::NSAttributedString> makeRowSecondaryText(const std::optional<std::string>& text);
