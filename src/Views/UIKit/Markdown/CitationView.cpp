/*
 * Builds a badge as a coloured pill around a label or an icon, and sizes everything outward from
 * that content. The constructor only assembles the views and picks the padding; frames are set in
 * layoutSubviews, so a layout pass must run before the size means anything.
 */
#include "src/Views/UIKit/Markdown/CitationView.hpp"

#include <string>

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

CitationView::CitationView(const CitationMaker::Display& display) {
    labelContainer_ = UIView::make();
    container_ = makeContent(display);
    const bool number = std::holds_alternative<CitationMaker::Display::Number>(display.value);
    // A number gets 6 points on each side and the icon 4. The 12-point icon thus makes a pill 4 +
    // 12 + 4 = 20 wide, in a view 24 wide.
    const CGFloat side = number ? 6 : 4;
    containerInset_ = {0, side, 0, side};
    labelContainer_->setBackgroundColor(Palette::citationBackground());
    // Half the height turns both ends into semicircles.
    labelContainer_->layer()->cornerRadius = pillHeight / 2;
    labelContainer_->addSubview(container_);
    addSubview(labelContainer_);
}

std::shared_ptr<UIView> CitationView::makeContent(const CitationMaker::Display& display) {
    if (const auto* number = std::get_if<CitationMaker::Display::Number>(&display.value)) {
        auto label = UILabel::make();
        label->setText(std::to_string(number->value));
        label->setFont(UIFont::systemFont(12, UIFontWeightMedium));
        label->setTextAlignment(NSTextAlignment::center);
        label->setNumberOfLines(1);
        label->setTextColor(Palette::textSecondary());
        return label;
    }
    // A required resource: without it the badge cannot be made.
    auto icon = Asset::ChatMessage::referenceList().image();
    if (!icon) std::abort();
    // The asset is drawn for larger places; in the 18-point pill it stands 12 points high.
    return UIImageView::make(icon->resized({12, 12})->withTintColor(Palette::textSecondary()));
}

void CitationView::layoutSubviews() {
    UIView::layoutSubviews();
    // The content's fitting size drives all the frames below; the width the view had before plays
    // no part.
    const CGSize fit = container_->sizeThatFits({0, 0});
    // Content 14 points high lands at y = (18 - 14) / 2 = 2.
    container_->setFrame({containerInset_.left, (pillHeight - fit.height) / 2, fit.width, fit.height});
    const CGFloat pillWidth = fit.width + containerInset_.left + containerInset_.right;
    labelContainer_->setFrame({leadingSpace, 0, pillWidth, pillHeight});
    const CGRect f = frame();
    setFrame({f.origin.x, f.origin.y, pillWidth + leadingSpace, pillHeight});
    setFrame({0, 0, pillWidth + leadingSpace, pillHeight});
}
