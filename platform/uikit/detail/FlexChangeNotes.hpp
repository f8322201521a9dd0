#pragma once

namespace UIKit {
class UIView;
namespace detail {

// Notes on a view that takes part in the flexbox layout that a change below it came through one of
// its subviews, so that its next pass looks again at those subviews alone. Nothing for other views.
void noteFlexChildChanged(UIView& parent, UIView& child);

}  // namespace detail
}  // namespace UIKit
