#pragma once

#include <memory>

#include "platform/uikit/NSParagraphStyle.hpp"

namespace UIKit {

// The region text is laid out in. A zero width or height means unlimited.
class NSTextContainer {
public:
    explicit NSTextContainer(CGSize size = {}) : size(size) {}
    static std::shared_ptr<NSTextContainer> make(CGSize size = {}) { return std::make_shared<NSTextContainer>(size); }

    CGSize size;
    CGFloat lineFragmentPadding = 5;
    int maximumNumberOfLines = 0;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byWordWrapping;
};

}  // namespace UIKit
