#pragma once

#include <functional>
#include <optional>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {

class UIView;
class UIViewController;

// Process-wide hooks that run after the framework's own behaviour, so that the app can add
// behaviour to every view and controller without subclassing them all. Each margin hook gets
// the value the view would report and returns the value to use. Main thread only.
struct UIKitHooks {
    std::function<void(UIView&)> viewDidMoveToWindow;
    std::function<void(UIView&, const std::optional<UITraitCollection>&)> viewTraitCollectionDidChange;
    std::function<UIEdgeInsets(const UIView&, UIEdgeInsets)> viewLayoutMargins;
    std::function<NSDirectionalEdgeInsets(const UIView&, NSDirectionalEdgeInsets)> viewDirectionalLayoutMargins;
    std::function<void(UIViewController&)> controllerViewDidLoad;
    std::function<void(UIViewController&, const std::optional<UITraitCollection>&)>
        controllerTraitCollectionDidChange;

    static UIKitHooks& shared();
};

}  // namespace UIKit
