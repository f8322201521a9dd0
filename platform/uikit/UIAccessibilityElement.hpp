#pragma once

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIAccessibilityTraits.hpp"

#include <memory>
#include <string>

namespace UIKit {

class UIView;

// An accessibility element that is not a view: a part of a view (a link in a text) with its own
// label, traits and frame in its container's coordinates.
class UIAccessibilityElement {
  public:
    explicit UIAccessibilityElement(std::weak_ptr<UIView> container)
        : accessibilityContainer(std::move(container)) {}
    virtual ~UIAccessibilityElement() = default;

    std::weak_ptr<UIView> accessibilityContainer;
    bool isAccessibilityElement = true;
    std::string accessibilityLabel;
    UIAccessibilityTraits accessibilityTraits = UIAccessibilityTraits::none;
    CGRect accessibilityFrameInContainerSpace;
};

}  // namespace UIKit
