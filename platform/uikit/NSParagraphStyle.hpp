/*
 * Plain value type for paragraph settings, with the enums for alignment and line breaking;
 * default-constructed, it wraps by word and adds no spacing or indent.
 */
#pragma once

#include "platform/uikit/Geometry.hpp"

namespace UIKit {

enum class NSTextAlignment { left, center, right, justified, natural };

enum class NSLineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle,
};

// How lines of a paragraph are set. Heights of 0 mean "not set".
struct NSParagraphStyle {
    NSTextAlignment alignment = NSTextAlignment::natural;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byWordWrapping;
    CGFloat minimumLineHeight = 0;
    CGFloat maximumLineHeight = 0;
    CGFloat lineHeightMultiple = 0;
    CGFloat lineSpacing = 0;
    CGFloat paragraphSpacing = 0;
    CGFloat firstLineHeadIndent = 0;
    CGFloat headIndent = 0;

    // Compares field by field with no tolerance on the CGFloat values, so a tiny difference in
    // spacing makes two styles unequal.
    friend bool operator==(const NSParagraphStyle&, const NSParagraphStyle&) = default;
};

}  // namespace UIKit
