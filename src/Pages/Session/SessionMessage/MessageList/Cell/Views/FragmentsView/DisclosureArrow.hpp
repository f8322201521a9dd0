#pragma once

#include <memory>

#include "platform/uikit/UIImageView.hpp"

// The small arrow of a foldable title or an openable row, drawn in the arrow colour and in the
// pressed colour while its row is held down.
std::shared_ptr<UIKit::UIImageView> makeDisclosureArrow();
void setDisclosureArrowPressed(UIKit::UIImageView& arrow, bool pressed);
