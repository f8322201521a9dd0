#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIViewController.hpp"

// Presents controller; when the receiver already presents one, that one is dismissed first and
// the new one presented once it is gone.
void presentAfterDismissing(UIKit::UIViewController& presenter, const std::shared_ptr<UIKit::UIViewController>& controller,
                            bool animated);
// The in-app browser for url, animated: a page sheet from system 26 on, over the full screen before.
void presentSafari(UIKit::UIViewController& presenter, const std::string& url);
// Drops the top controller (if any) and pushes the given one in its place.
void replaceTopViewController(UIKit::UINavigationController& navigation,
                              const std::shared_ptr<UIKit::UIViewController>& controller, bool animated);
