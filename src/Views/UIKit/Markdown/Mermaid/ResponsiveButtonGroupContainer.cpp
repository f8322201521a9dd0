/*
 * Measures the regular group at the container's height and turns to the compact one when the
 * result is too wide, then sets the chosen group's frame against the right edge. Both groups take
 * part in flex layout only during that measuring, and otherwise keep the frames set here.
 */
#include "src/Views/UIKit/Markdown/Mermaid/ResponsiveButtonGroupContainer.hpp"

#include "platform/uikit/ViewFlexLayout.hpp"

using namespace UIKit;

ResponsiveButtonGroupContainer::ResponsiveButtonGroupContainer(std::shared_ptr<UIView> regular,
                                                               std::shared_ptr<UIView> compact)
    : regular_(std::move(regular)), compact_(std::move(compact)) {
    ViewFlexLayout::of(*regular_).includedInLayout(false);
    ViewFlexLayout::of(*compact_).includedInLayout(false);
    addSubview(regular_);
    addSubview(compact_);
}

void ResponsiveButtonGroupContainer::layoutSubviews() {
    UIView::layoutSubviews();
    const CGSize size = bounds().size;
    // The first pass has no stored size and so always measures.
    if (lastSize_ && *lastSize_ == size) return;
    lastSize_ = size;
    auto& regular = ViewFlexLayout::of(*regular_);
    auto& compact = ViewFlexLayout::of(*compact_);
    regular.includedInLayout(true);
    compact.includedInLayout(true);
    regular_->setHidden(false);
    compact_->setHidden(true);
    const auto place = [&](UIView& group) {
        ViewFlexLayout::of(group).height(size.height);
        group.setFrame({0, 0, size.width, size.height});
        const CGSize fitted = ViewFlexLayout::layout(group, ::Layout::FlexLayoutMode::adjustWidth);
        return fitted;
    };
    CGSize fitted = place(*regular_);
    // In a container 200 wide, a regular group of 180 sits at x 20 and one of exactly 200 still
    // fits; at 220 the compact group takes over.
    if (fitted.width <= size.width) {
        regular_->setFrame({size.width - fitted.width, 0, fitted.width, fitted.height});
    } else {
        compact_->setHidden(false);
        fitted = place(*compact_);
        compact_->setFrame({size.width - fitted.width, 0, fitted.width, fitted.height});
        regular_->setHidden(true);
    }
    regular.includedInLayout(false);
    compact.includedInLayout(false);
}
