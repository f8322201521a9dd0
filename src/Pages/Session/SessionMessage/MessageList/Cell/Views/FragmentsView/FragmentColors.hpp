#pragma once

#include "platform/uikit/UIColor.hpp"

// The palette colours the answer's fragment rows share.
namespace FragmentColors {

// Status texts, tips and step icons.
const UIKit::UIColor& text();
// Texts and arrows while pressed; the still dot of a thinking row.
const UIKit::UIColor& pressed();
// Disclosure arrows.
const UIKit::UIColor& arrow();
// The prompt and summary texts.
const UIKit::UIColor& primaryText();
// The page behind the answer (the group title's fade, the zoom mask).
const UIKit::UIColor& pageBackground();
// The timeline bars.
const UIKit::UIColor& timeline();
// The pulsing dot of a loading row.
const UIKit::UIColor& loadingDot();

}  // namespace FragmentColors
