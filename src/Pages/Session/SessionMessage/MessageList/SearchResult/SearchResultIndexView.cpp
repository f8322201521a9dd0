/*
 * Draws a one-based number centred on a rounded badge; the label's text decides the width, while
 * the height is fixed.
 */
#include "src/Pages/Session/SessionMessage/MessageList/SearchResult/SearchResultIndexView.hpp"

#include <string>

#include "platform/uikit/UIFont.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/UILabelExtensions.hpp"

SearchResultIndexView::SearchResultIndexView(int index) : indexLabel_(UIKit::UILabel::make()) {
    setUpViews();
    update(index);
}

void SearchResultIndexView::setUpViews() {
    addSubview(indexLabel_);
    // Half the badge's height of 18, which makes the ends fully round.
    layer()->cornerRadius = 9;
    setBackgroundColor(Palette::borderPrimary());
}

void SearchResultIndexView::update(int index) {
    // Positions count from 0 but readers from 1: index 0 shows "1".
    setText(*indexLabel_, std::to_string(index + 1), Palette::textSecondary(), UIKit::UIFont::systemFont(12), height,
            UIKit::NSTextAlignment::natural);
    setNeedsLayout();
}

UIKit::CGSize SearchResultIndexView::sizeThatFits(UIKit::CGSize /*size*/) const {
    // Leaves 6 points on each side once layoutSubviews centres the label.
    return {indexLabel_->intrinsicContentSize().width + 12, height};
}

void SearchResultIndexView::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    indexLabel_->sizeToFit();
    const auto b = bounds();
    const auto s = indexLabel_->frame().size;
    indexLabel_->setFrame({(b.size.width - s.width) / 2, (b.size.height - s.height) / 2, s.width, s.height});
}
