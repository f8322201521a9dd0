/*
 * Builds image attachments and works out the box they take up.
 */
#include "platform/uikit/NSTextAttachment.hpp"

#include "platform/uikit/UIImage.hpp"

namespace UIKit {

std::shared_ptr<NSTextAttachment> NSTextAttachment::make(std::shared_ptr<const UIImage> image, CGRect bounds) {
    auto a = std::make_shared<NSTextAttachment>();
    a->image = std::move(image);
    a->bounds = bounds;
    return a;
}

CGRect NSTextAttachment::effectiveBounds() const {
    // One positive side is enough to keep the given bounds: a size of {20, 0} is returned as it
    // stands.
    if (bounds.size.width > 0 || bounds.size.height > 0 || !image) return bounds;
    return {bounds.origin, image->size()};
}

}  // namespace UIKit
