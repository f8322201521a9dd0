#include "src/Views/UIKit/VTToastView.hpp"

#include "src/Views/UIKit/CalloutText.hpp"
#include "src/Views/UIKit/CardShadow.hpp"
#include "src/Views/UIKit/KitLayout.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/Typography.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

std::shared_ptr<VTToastView> makeToastView() {
    return std::make_shared<VTToastView>();
}

VTToastView::VTToastView()
    : UIView(CGRect{}),
      vStack_(UIStackView::make()),
      iconContainerView_(UIView::make()),
      iconView_(UIImageView::make()),
      contentView_(UILabel::make()),
      iconAndContentView_(UIStackView::make()),
      secondaryContentView_(UILabel::make()) {
    setClipsToBounds(false);
    contentView_->setNumberOfLines(0);
    secondaryContentView_->setNumberOfLines(0);
    shadowViews_ = makeCardShadows(
        {{1, 0.04f, {0, 0}, 2, 0}, {1, 0.06f, {0, 2}, 4, 2}, {1, 0.1f, {0, 4}, 16, 4}}, layout.cornerRadius);
    setUp();
}

void VTToastView::setUp() {
    for (const auto& shadow : shadowViews_) {
        addSubview(shadow);
        pinEdges(*shadow, *this);
    }
    shadowViews_.back()->setBackgroundColor(Palette::toastBackground());
    shadowViews_.back()->layer()->cornerRadius = layout.cornerRadius;

    vStack_->setAxis(UILayoutConstraintAxis::vertical);
    vStack_->setAlignment(UIStackViewAlignment::center);
    vStack_->setSpacing(layout.contentSecondaryContentSpacing);
    iconAndContentView_->setAxis(UILayoutConstraintAxis::horizontal);
    iconAndContentView_->setSpacing(layout.iconContentSpacing);
    iconAndContentView_->setAlignment(UIStackViewAlignment::center);
    iconContainerView_->addSubview(iconView_);
    centreInSquare(*iconContainerView_, layout.iconContainerSize, *iconView_, layout.iconSize);
    iconAndContentView_->addArrangedSubview(iconContainerView_);
    iconAndContentView_->addArrangedSubview(contentView_);
    vStack_->addArrangedSubview(iconAndContentView_);
    vStack_->addArrangedSubview(secondaryContentView_);
    addSubview(vStack_);

    // The vertical margin centres one callout line of the Large size in the default height,
    // whatever the current size.
    const CGFloat vertical =
        (layout.defaultHeight - Typography::FontStyle::callout.lineHeightFor(UIContentSizeCategory::large)) / 2;
    setLayoutMargins({vertical, layout.horizontalPadding, vertical, layout.horizontalPadding});
    // Pinned by the margins' values: the same place as the margins guide, without depending on
    // the guide's measure of a view that has no size yet.
    vStack_->setTranslatesAutoresizingMaskIntoConstraints(false);
    const UIEdgeInsets m = layoutMargins();
    NSLayoutConstraint::activate({
        vStack_->topAnchor().constraintEqualTo(topAnchor(), m.top),
        vStack_->leadingAnchor().constraintEqualTo(leadingAnchor(), m.left),
        vStack_->bottomAnchor().constraintEqualTo(bottomAnchor(), -m.bottom),
        vStack_->trailingAnchor().constraintEqualTo(trailingAnchor(), -m.right),
    });
    updateIcon();
    // A toast without text yet is not shown; each show sets its text. Laying out an empty callout
    // here would load a font set before the app's first frame.
    if (text) updateContent();
}

void VTToastView::updateIcon() {
    iconView_->setImage(nullptr);
    iconContainerView_->setHidden(true);
}

void VTToastView::updateContent() {
    // A multi-line label measures itself at its last width unless told the widest it may be: a
    // longer text than the last one grows the bubble up to its container's margins.
    if (const auto parent = superview()) {
        const UIEdgeInsets margins = parent->layoutMargins();
        const CGFloat widest =
            parent->bounds().size.width - margins.left - margins.right - 2 * layout.horizontalPadding;
        if (widest > 0) {
            contentView_->setPreferredMaxLayoutWidth(widest);
            secondaryContentView_->setPreferredMaxLayoutWidth(widest);
        }
    }
    setCalloutText(*contentView_, text.value_or(""), UIColor::white());
    if (secondaryContent && !secondaryContent->empty()) {
        secondaryContentView_->setHidden(false);
        setText(*secondaryContentView_, *secondaryContent, Palette::textCaption(), UIFont::systemFont(12), 12,
                NSTextAlignment::center);
    } else {
        secondaryContentView_->setHidden(true);
    }
}
