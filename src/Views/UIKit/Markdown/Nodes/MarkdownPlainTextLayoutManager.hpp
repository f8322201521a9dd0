#pragma once

#include "platform/uikit/NSLayoutManager.hpp"

// The layout manager of answer text: an inline image (a badge, a formula) wider than the text
// container less 10 points is shrunk to that width, keeping its aspect ratio.
class MarkdownPlainTextLayoutManager : public UIKit::NSLayoutManager {
  public:
    static constexpr UIKit::CGFloat attachmentMargin = 10;
    UIKit::CGRect attachmentBounds(std::size_t characterIndex,
                                   const UIKit::NSTextAttachment& attachment) const override;
};
