#pragma once

#include <memory>

#include "platform/uikit/NSKeyValueObservation.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/RIDeverView.hpp"

// The formula's horizontal scroller: a narrow formula is centred, a wide one starts at the left
// edge and scrolls.
class RIDeverScrollView : public UIKit::UIScrollView {
  public:
    RIDeverScrollView();
    std::string_view className() const override { return "RIDeverScrollView"; }

    RIDeverView& latexView() { return *latexView_; }
    const RIDeverView& latexView() const { return *latexView_; }

    // The proposed width and the formula's height.
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<RIDeverView> latexView_;
    UIKit::NSKeyValueObservation widthObservation_;
    UIKit::CGFloat observedWidth_ = -1;
};
