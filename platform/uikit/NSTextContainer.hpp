#pragma once

#include <memory>

#include "platform/uikit/NSParagraphStyle.hpp"

namespace UIKit {

class NSLayoutManager;

// The region text is laid out in. A zero width or height means unlimited.
class NSTextContainer {
public:
    explicit NSTextContainer(CGSize size = {}) : size(size) {}
    static std::shared_ptr<NSTextContainer> make(CGSize size = {}) { return std::make_shared<NSTextContainer>(size); }

    CGSize size;
    CGFloat lineFragmentPadding = 5;
    int maximumNumberOfLines = 0;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byWordWrapping;

    // The layout manager the container was added to (it owns the container).
    NSLayoutManager* layoutManager() const { return layoutManager_; }

private:
    friend class NSLayoutManager;
    NSLayoutManager* layoutManager_ = nullptr;
};

}  // namespace UIKit
