#pragma once

#include "src/Views/UIKit/VTFixedLineHeightTextView.hpp"

// A read-only text of a search-result row, in a fixed font that does not follow the text-size
// setting, truncated at the tail after `lines` lines (0: unlimited). Measured for layout, it
// answers the width its text takes (at most the width offered), so that a short site name leaves
// the room beside it to the date.
class SearchResultTextView : public VTFixedLineHeightTextView {
  public:
    SearchResultTextView(UIKit::CGFloat fontSize, UIKit::UIFontWeight weight, UIKit::CGFloat lineHeight, int lines);
    std::string_view className() const override { return "SearchResultTextView"; }

    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

    // The same size at every text-size setting.
    static Typography::FontStyle fixedStyle(UIKit::CGFloat fontSize, UIKit::CGFloat lineHeight);
};
