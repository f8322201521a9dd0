#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/UIVisualEffectView.hpp"

// The system's glass material, on systems that offer it.

// A plain container holding a glass effect view on all four edges, rounded by the radius when one
// is given; the content, if any, fills the effect view's content view.
std::shared_ptr<UIKit::UIView> makeGlassContainer(bool interactive, std::optional<UIKit::CGFloat> cornerRadius,
                                                  const std::shared_ptr<UIKit::UIView>& content);
