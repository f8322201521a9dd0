#pragma once

#include <vector>

#include "platform/uikit/NSLayoutManager.hpp"

// The layout manager of fixed-line-height text: every line is drawn higher than laid out by
// baselineOffset, so the glyphs sit in the middle of lines taller than the font.
class TextCenterAlignedLayoutManager : public UIKit::NSLayoutManager {
public:
    explicit TextCenterAlignedLayoutManager(UIKit::CGFloat baselineOffset = 0, bool useExternalSizeComputing = false)
        : useExternalSizeComputing(useExternalSizeComputing), baselineOffset(baselineOffset) {}

    bool extraSpaceEnabled = false;
    UIKit::CGFloat extraSpaceWidth = 20;
    std::vector<int> extraSpaceBefore{3, 7};
    const bool useExternalSizeComputing;
    UIKit::CGFloat baselineOffset;

    UIKit::CGPoint originForLine(std::size_t index, const UIKit::CGRect& lineRect, UIKit::CGPoint origin) const override;
    // The used rectangle; measured on a fresh text stack when asked to.
    UIKit::CGRect usedRectFor();
};
