#include "src/Views/UIKit/VTToastView.hpp"

#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/Typography.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

namespace {
void pinEdges(UIView& view, UIView& to) {
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({
        view.topAnchor().constraintEqualTo(to.topAnchor()),
        view.leadingAnchor().constraintEqualTo(to.leadingAnchor()),
        view.bottomAnchor().constraintEqualTo(to.bottomAnchor()),
        view.trailingAnchor().constraintEqualTo(to.trailingAnchor()),
    });
}
}  // namespace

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
    struct Shadow {
        float opacity;
        CGSize offset;
        CGFloat radius, maxOffset;
    };
    for (const Shadow& s : {Shadow{0.04f, {0, 0}, 2, 0}, Shadow{0.06f, {0, 2}, 4, 2}, Shadow{0.1f, {0, 4}, 16, 4}}) {
        shadowViews_.push_back(std::make_shared<ShadowView>(CACornerMask::all, CGColor{0, 0, 0, 1}, s.opacity, s.offset,
                                                            s.radius, layout.cornerRadius, 0, false, s.maxOffset));
    }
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
    iconView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    iconContainerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({
        iconContainerView_->widthAnchor().constraintEqualToConstant(layout.iconContainerSize),
        iconContainerView_->heightAnchor().constraintEqualToConstant(layout.iconContainerSize),
        iconView_->widthAnchor().constraintEqualToConstant(layout.iconSize),
        iconView_->heightAnchor().constraintEqualToConstant(layout.iconSize),
        iconView_->centerXAnchor().constraintEqualTo(iconContainerView_->centerXAnchor()),
        iconView_->centerYAnchor().constraintEqualTo(iconContainerView_->centerYAnchor()),
    });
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
    updateContent();
}

void VTToastView::updateIcon() {
    iconView_->setImage(nullptr);
    iconContainerView_->setHidden(true);
}

void VTToastView::updateContent() {
    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const auto& style = Typography::FontStyle::callout;
    setText(*contentView_, text.value_or(""), UIColor::white(),
            UIFont::systemFont(style.fontSize(category), UIFontWeightMedium), style.lineHeightFor(category),
            NSTextAlignment::center);
    if (secondaryContent && !secondaryContent->empty()) {
        secondaryContentView_->setHidden(false);
        setText(*secondaryContentView_, *secondaryContent, Palette::textCaption(), UIFont::systemFont(12), 12,
                NSTextAlignment::center);
    } else {
        secondaryContentView_->setHidden(true);
    }
}
