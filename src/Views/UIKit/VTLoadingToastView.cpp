/*
 * Builds the loading card once and afterwards switches it between two shapes, spinner with text
 * and spinner alone. The constructor runs setupViews, which makes the views and constraints and
 * ends in updateContent; that method reads the content field and adjusts label, margins and
 * minimum width. The spinner is started and stopped by the superview callbacks, not by the
 * content.
 */
#include "src/Views/UIKit/VTLoadingToastView.hpp"

#include "src/Views/UIKit/CalloutText.hpp"
#include "src/Views/UIKit/CardShadow.hpp"
#include "src/Views/UIKit/KitLayout.hpp"
#include "src/Views/UIKit/Palette.hpp"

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
    shadows_ = makeCardShadows({{0.06, 1.0f, {0, 4}, 64, 4},
                                {0.08, 1.0f, {0, 0}, 0.5, 0},
                                {0.02, 1.0f, {0, 4}, 4, 4},
                                {0.14, 1.0f, {0, 6}, 24, 6}},
                               layout.cornerRadius);
    // The shadows go in before the container, so they are drawn behind it.
    for (const auto& shadow : shadows_) addSubview(shadow);
    addSubview(containerView_);
    for (const auto& shadow : shadows_) pinEdges(*shadow, *this);
    containerView_->addArrangedSubview(indicatorContainerView_);
    containerView_->addArrangedSubview(contentLabelView_);
    containerView_->setSpacing(layout.contentLoadingSpacing);
    containerView_->setAxis(UILayoutConstraintAxis::vertical);
    containerView_->setAlignment(UIStackViewAlignment::center);
    containerView_->setLayoutMarginsRelativeArrangement(true);
    containerView_->setBackgroundColor(Palette::backgroundFloating());
    containerView_->layer()->cornerRadius = layout.cornerRadius;
    containerView_->setTranslatesAutoresizingMaskIntoConstraints(false);

    // Kept in a member because updateContent changes its constant; it has to exist before the
    // updateContent call at the end of this method.
    minWidthConstraint_ = widthAnchor().constraintGreaterThanOrEqualToConstant(layout.minWidth);
    // The card's edges equal the stack's, so the stack's contents and margins size the card,
    // within the two width limits.
    NSLayoutConstraint::activate({
        topAnchor().constraintEqualTo(containerView_->topAnchor()),
        leadingAnchor().constraintEqualTo(containerView_->leadingAnchor()),
        bottomAnchor().constraintEqualTo(containerView_->bottomAnchor()),
        trailingAnchor().constraintEqualTo(containerView_->trailingAnchor()),
        widthAnchor().constraintLessThanOrEqualToConstant(layout.maxWidth),
        minWidthConstraint_,
    });

    indicatorContainerView_->addSubview(indicatorView_);
    centreInSquare(*indicatorContainerView_, layout.indicatorContainerSize, *indicatorView_,
                   layout.indicatorSize);
    contentLabelView_->setNumberOfLines(0);
    updateContent();
}

void VTLoadingToastView::updateContent() {
    if (content) {
        contentLabelView_->setHidden(false);
        containerView_->setLayoutMargins({layout.paddingVerticalWithContent, layout.paddingHorizontalWithContent,
                                          layout.paddingVerticalWithContent, layout.paddingHorizontalWithContent});
        setCalloutText(*contentLabelView_, *content, Palette::textPrimary());
        minWidthConstraint_->setConstant(layout.minWidth);
    } else {
        // A hidden arranged view takes no room in a stack, so the card shrinks to the spinner's
        // square and its margins: 32 + 2 * 12 = 56 points. The minimum width has to drop to 0 as
        // well, or 100 would still hold.
        contentLabelView_->setHidden(true);
        containerView_->setLayoutMargins(UIEdgeInsets::all(layout.paddingWithoutContent));
        minWidthConstraint_->setConstant(0);
    }
}

void VTLoadingToastView::didMoveToSuperview() {
    // This callback also comes after a removal, when the superview is null.
    if (superviewPointer() != nullptr) indicatorView_->startAnimating();
}

void VTLoadingToastView::willMoveToSuperview(UIView* newSuperview) {
    if (newSuperview == nullptr) indicatorView_->stopAnimating();
}
