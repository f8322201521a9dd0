/*
 * Stacks an icon over a centred line of text and places both by hand. configure swaps the content
 * and asks for layout, so the frames follow in the next layout pass, when the label's height is
 * measured at the view's full width.
 */
#include "src/Views/UIKit/Markdown/Mermaid/MermaidExceptionView.hpp"

#include <string>

#include "platform/foundation/Bundle.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

MermaidExceptionView::MermaidExceptionView()
    : icon_(std::make_shared<UIImageView>()), label_(UILabel::make()) {
    icon_->setContentMode(UIViewContentMode::scaleAspectFit);
    // The catalogue holds one drawing for both appearances; it takes the label grey.
    icon_->setTintColor(Palette::textTertiary());
    addSubview(icon_);
    addSubview(label_);
}

void MermaidExceptionView::configure(std::string_view textKey, UIImagePtr image) {
    // Template mode makes the drawing take the tint set in the constructor. A null image empties
    // the icon, but layoutSubviews still reserves its 28 points.
    icon_->setImage(image ? image->withRenderingMode(UIImageRenderingMode::alwaysTemplate) : nullptr);
    setText(*label_, Foundation::localizedString(std::string(textKey)), Palette::textTertiary(),
            UIFont::systemFont(13), 20, NSTextAlignment::center);
    setNeedsLayout();
}

// The 28-point icon, and 8 points below it the label, centred as one block.
void MermaidExceptionView::layoutSubviews() {
    constexpr CGFloat iconSide = 28;
    const CGSize text = label_->sizeThatFits({bounds().size.width, 0});
    const CGFloat height = iconSide + 8 + text.height;
    // In a view 100 points high, a 20-point text makes a block of 56 that starts at 22.
    const CGFloat top = (bounds().size.height - height) / 2;
    icon_->setFrame({(bounds().size.width - iconSide) / 2, top, iconSide, iconSide});
    label_->setFrame({0, top + iconSide + 8, bounds().size.width, text.height});
}
