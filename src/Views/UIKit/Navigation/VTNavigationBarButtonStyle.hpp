#pragma once

#include "platform/uikit/UIColor.hpp"

// The fill of the round navigation button.
enum class VTNavigationBarButtonStyle { fillButtonTertiary, fillTertiary, backgroundFloating };

const UIKit::UIColor& fillColor(VTNavigationBarButtonStyle style);
