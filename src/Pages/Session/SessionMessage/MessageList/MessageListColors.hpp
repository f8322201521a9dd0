#pragma once

#include <cstdint>

#include "platform/uikit/UIColor.hpp"

// The message list's own colours, given by their light and dark values.
namespace MessageListColors {

// A colour of 0xRRGGBB in light mode and another in dark mode.
UIKit::UIColor dynamic(std::uint32_t light, std::uint32_t dark);
UIKit::UIColor rgb(std::uint32_t value);

UIKit::UIColor rowBackground();   // #FFFFFF / #0F0F0F
UIKit::UIColor barIcon();         // #8E9094
UIKit::UIColor barIconPressed();  // #545557 / #E5E5E5
UIKit::UIColor touchDown();       // #F5F5F5 / #292929
UIKit::UIColor arrowDisabled();   // #D4D4D4 / #5E6063
UIKit::UIColor menuIcon();        // #0F0F0F / #F8F8F8

}  // namespace MessageListColors
