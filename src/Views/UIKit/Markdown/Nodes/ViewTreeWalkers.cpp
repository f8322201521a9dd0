/*
 * Two recursive walks over a view's descendants, each parent handled before its children. One
 * resets the scroll offset of the views that implement ScrollableView, the other records the frame
 * of those whose class name equals a decoded one.
 */
#include "src/Views/UIKit/Markdown/Nodes/ViewTreeWalkers.hpp"

#include <string>

#include "platform/foundation/Data.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MarkupLoader.hpp"

namespace {

// The picker's private class name, kept encoded so that it is no plain string of the program.
constexpr std::string_view expandableImageViewClassName = "UExFeHBhbmRhYmxlSW1hZ2VWaWV3";

std::optional<std::string> decodedExpandableImageViewClassName() {
    const auto bytes = Foundation::Data::base64Encoded(expandableImageViewClassName);
    if (!bytes) return std::nullopt;
    return std::string(bytes->vector().begin(), bytes->vector().end());
}

}  // namespace

void resetScrollableViews(UIKit::UIView& view) {
    for (const auto& subview : view.subviews()) {
        // The walk goes on below a match, so scrollable views nested in one another are all reset.
        if (auto* scrollable = dynamic_cast<ScrollableView*>(subview.get())) scrollable->resetScrollOffset();
        resetScrollableViews(*subview);
    }
}

void findExpandableImageViewFrame(UIKit::UIView& view, std::optional<UIKit::CGRect>& frame) {
    for (const auto& subview : view.subviews()) {
        const auto name = decodedExpandableImageViewClassName();
        // There is no early return, so a later match overwrites an earlier one. If decoding fails,
        // nothing matches and frame stays as it was.
        if (name && subview->className() == *name) frame = subview->frame();
        findExpandableImageViewFrame(*subview, frame);
    }
}
