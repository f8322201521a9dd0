#include "src/Views/UIKit/VTLoadingToastView.hpp"

#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/Typography.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

VTLoadingToastView::VTLoadingToastView()
    : UIView(CGRect{}),
      containerView_(UIStackView::make()),
      indicatorView_(UIActivityIndicatorView::make()),
      indicatorContainerView_(UIView::make()),
      contentLabelView_(UILabel::make()) {
    setupViews();
}

void VTLoadingToastView::setupViews() {
    struct Shadow {
        CGFloat alpha;
        CGSize offset;
        CGFloat radius, maxOffset;
    };
    for (const Shadow& s : {Shadow{0.06, {0, 4}, 64, 4}, Shadow{0.08, {0, 0}, 0.5, 0}, Shadow{0.02, {0, 4}, 4, 4},
                            Shadow{0.14, {0, 6}, 24, 6}}) {
        auto shadow = std::make_shared<ShadowView>(CACornerMask::all, CGColor{0, 0, 0, s.alpha}, 1.0f, s.offset,
                                                   s.radius, layout.cornerRadius, 0, false, s.maxOffset);
        shadows_.push_back(shadow);
        addSubview(shadow);
    }
    addSubview(containerView_);
    for (const auto& shadow : shadows_) {
        shadow->setTranslatesAutoresizingMaskIntoConstraints(false);
        NSLayoutConstraint::activate({
            shadow->topAnchor().constraintEqualTo(topAnchor()),
            shadow->leadingAnchor().constraintEqualTo(leadingAnchor()),
            shadow->bottomAnchor().constraintEqualTo(bottomAnchor()),
            shadow->trailingAnchor().constraintEqualTo(trailingAnchor()),
        });
    }
    containerView_->addArrangedSubview(indicatorContainerView_);
    containerView_->addArrangedSubview(contentLabelView_);
    containerView_->setSpacing(layout.contentLoadingSpacing);
    containerView_->setAxis(UILayoutConstraintAxis::vertical);
    containerView_->setAlignment(UIStackViewAlignment::center);
    containerView_->setLayoutMarginsRelativeArrangement(true);
    containerView_->setBackgroundColor(Palette::backgroundFloating());
    containerView_->layer()->cornerRadius = layout.cornerRadius;
    containerView_->setTranslatesAutoresizingMaskIntoConstraints(false);

    minWidthConstraint_ = widthAnchor().constraintGreaterThanOrEqualToConstant(layout.minWidth);
    NSLayoutConstraint::activate({
        topAnchor().constraintEqualTo(containerView_->topAnchor()),
        leadingAnchor().constraintEqualTo(containerView_->leadingAnchor()),
        bottomAnchor().constraintEqualTo(containerView_->bottomAnchor()),
        trailingAnchor().constraintEqualTo(containerView_->trailingAnchor()),
        widthAnchor().constraintLessThanOrEqualToConstant(layout.maxWidth),
        minWidthConstraint_,
    });

    indicatorContainerView_->addSubview(indicatorView_);
    indicatorContainerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    indicatorView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({
        indicatorContainerView_->widthAnchor().constraintEqualToConstant(layout.indicatorContainerSize),
        indicatorContainerView_->heightAnchor().constraintEqualToConstant(layout.indicatorContainerSize),
        indicatorView_->centerXAnchor().constraintEqualTo(indicatorContainerView_->centerXAnchor()),
        indicatorView_->centerYAnchor().constraintEqualTo(indicatorContainerView_->centerYAnchor()),
        indicatorView_->widthAnchor().constraintEqualToConstant(layout.indicatorSize),
        indicatorView_->heightAnchor().constraintEqualToConstant(layout.indicatorSize),
    });
    contentLabelView_->setNumberOfLines(0);
    updateContent();
}

void VTLoadingToastView::updateContent() {
    if (content) {
        contentLabelView_->setHidden(false);
        containerView_->setLayoutMargins({layout.paddingVerticalWithContent, layout.paddingHorizontalWithContent,
                                          layout.paddingVerticalWithContent, layout.paddingHorizontalWithContent});
        const auto category = Typography::shared().contentSizeCategory.wrappedValue();
        const auto& style = Typography::FontStyle::callout;
        setText(*contentLabelView_, *content, Palette::textPrimary(),
                UIFont::systemFont(style.fontSize(category), UIFontWeightMedium), style.lineHeightFor(category),
                NSTextAlignment::center);
        minWidthConstraint_->setConstant(layout.minWidth);
    } else {
        contentLabelView_->setHidden(true);
        containerView_->setLayoutMargins(UIEdgeInsets::all(layout.paddingWithoutContent));
        minWidthConstraint_->setConstant(0);
    }
}

void VTLoadingToastView::didMoveToSuperview() {
    if (superviewPointer() != nullptr) indicatorView_->startAnimating();
}

void VTLoadingToastView::willMoveToSuperview(UIView* newSuperview) {
    if (newSuperview == nullptr) indicatorView_->stopAnimating();
}
