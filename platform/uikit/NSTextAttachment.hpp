#pragma once

#include <memory>

#include "platform/uikit/Geometry.hpp"

namespace UIKit {

class UIImage;

// An inline image in text. Empty bounds take the image's size; the origin's y moves it
// relative to the baseline (negative: below). Subclasses carry what the image stands for.
class NSTextAttachment {
public:
    NSTextAttachment() = default;
    NSTextAttachment(const NSTextAttachment&) = default;
    NSTextAttachment& operator=(const NSTextAttachment&) = default;
    virtual ~NSTextAttachment() = default;

    std::shared_ptr<const UIImage> image;
    CGRect bounds;

    static std::shared_ptr<NSTextAttachment> make(std::shared_ptr<const UIImage> image, CGRect bounds = {});
    CGRect effectiveBounds() const;
};

// The character that stands for an attachment in the string.
inline constexpr const char* NSAttachmentCharacter = "\xEF\xBF\xBC";

}  // namespace UIKit
