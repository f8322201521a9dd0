/*
 * Shows the input model's banner state as a strip that grows from zero height and fades in. Each
 * distinct state passes from the subscription in bind to apply, inside an animation; apply styles
 * the label through configure, releases or restores the zero-height constraint and lets setShow
 * tell the delegate. The close button only clears the state in the model, and the strip then
 * collapses by that same path. Create it with make, since the constructor does not subscribe.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/BannerView.hpp"

#include "src/Pages/Session/SessionMessage/InputAreaView/TabShape.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

namespace {

UIColor bannerCloseTint() {
    return UIColor::dynamic(UIColor::fromHex(0x7D7F85), UIColor::fromHex(0xB9BABB));
}
UIColor bannerTipText() {
    return UIColor::dynamic(UIColor::fromHex(0x545557), UIColor::fromHex(0xE5E5E5));
}
UIColor bannerTipStrip() {
    return UIColor::dynamic(UIColor::fromHex(0xF5F5F5), UIColor::fromHex(0x3C3C3D));
}
UIColor bannerAmber() {
    return UIColor::fromHex(0xF59E0B);
}

}  // namespace

const Typography::FontStyle& BannerView::textStyle() {
    // Twelve font sizes, then twelve line heights, paired by position: size 14 goes with height
    // 23. Both rows must keep the same length.
    static const Typography::FontStyle style{{12, 12, 13, 14, 16, 18, 20, 24, 28, 34, 39, 45},
                                             {21, 21, 22, 23, 25, 26, 28, 34, 38, 45, 51, 58}};
    return style;
}

BannerView::BannerView(const std::shared_ptr<InputViewModel>& viewModel,
                       std::weak_ptr<InputAreaViewDelegate> delegate_)
    : closeButton(VTImageButton::make(Asset::ChatBottomBar::cancelEditing().image()
                                          ? Asset::ChatBottomBar::cancelEditing().image()->withRenderingMode(
                                                UIImageRenderingMode::alwaysTemplate)
                                          : nullptr)),
      delegate(std::move(delegate_)),
      viewModel_(viewModel) {
    // This matches show_, which starts as false, so the first setShow(true) counts as a change.
    wrapper->setAlpha(0);
    label->setNumberOfLines(0);
    closeButton->setTintColor(bannerCloseTint());
    addSubview(wrapper);
    wrapper->addSubview(banner);
    banner->addSubview(label);
    banner->addSubview(closeButton);
    for (UIView* view : {wrapper.get(), banner.get(), static_cast<UIView*>(label.get()),
                         static_cast<UIView*>(closeButton.get())})
        view->setTranslatesAutoresizingMaskIntoConstraints(false);

    // While this is active the strip takes no height; apply switches it off to let the label's own
    // height decide.
    heightConstraint_ = wrapper->heightAnchor().constraintEqualToConstant(0);
    const CGFloat lineHeight =
        textStyle().lineHeightFor(Typography::shared().contentSizeCategory.wrappedValue());
    // Makes a one-line banner 42 points high: a line height of 23 gives 9.5 above and below. The
    // wrapper adds 2 on top and 10 below, 54 in all, and a second line adds another 23.
    const CGFloat inset = (42 - lineHeight) / 2;
    // Only one of the two trailing constraints may be active at a time. The one to the banner's
    // edge is active at first, and configure swaps them.
    labelTrailingConstraintToCloseBtn_ =
        label->trailingAnchor().constraintEqualTo(closeButton->leadingAnchor());
    labelTrailingConstraintToBanner_ =
        label->trailingAnchor().constraintEqualTo(banner->trailingAnchor(), -14);
    NSLayoutConstraint::activate(
        {wrapper->topAnchor().constraintEqualTo(topAnchor()),
         wrapper->bottomAnchor().constraintEqualTo(bottomAnchor()),
         wrapper->leadingAnchor().constraintEqualTo(leadingAnchor()),
         wrapper->trailingAnchor().constraintEqualTo(trailingAnchor()), heightConstraint_,
         banner->leadingAnchor().constraintEqualTo(wrapper->leadingAnchor()),
         banner->trailingAnchor().constraintEqualTo(wrapper->trailingAnchor()),
         banner->topAnchor().constraintEqualTo(wrapper->topAnchor(), 2),
         banner->bottomAnchor().constraintEqualTo(wrapper->bottomAnchor(), -10),
         label->topAnchor().constraintEqualTo(banner->topAnchor(), inset),
         label->bottomAnchor().constraintEqualTo(banner->bottomAnchor(), -inset),
         label->leadingAnchor().constraintEqualTo(banner->leadingAnchor(), 14),
         labelTrailingConstraintToBanner_, closeButton->topAnchor().constraintEqualTo(banner->topAnchor()),
         closeButton->bottomAnchor().constraintEqualTo(banner->bottomAnchor()),
         closeButton->trailingAnchor().constraintEqualTo(banner->trailingAnchor()),
         closeButton->widthAnchor().constraintEqualToConstant(44)});
    closeButton->setContentHuggingPriority(50, UILayoutConstraintAxis::vertical);
    // Just below required: the collapsed banner's zero height wins without a broken-constraint
    // warning, which the required priority would cause on every layout while hidden.
    closeButton->setContentCompressionResistancePriority(999, UILayoutConstraintAxis::vertical);
    // The banner may already be gone when the model outlives it; the model is held weakly.
    const std::weak_ptr<InputViewModel> model = viewModel;
    closeButton->setOnTap([model] {
        if (const auto m = model.lock()) m->bannerState = std::nullopt;
    });
}

std::shared_ptr<BannerView> BannerView::make(const std::shared_ptr<InputViewModel>& viewModel,
                                             std::weak_ptr<InputAreaViewDelegate> delegate) {
    // The object must be owned by a shared_ptr before bind runs, because shared_from_this throws
    // inside the constructor.
    auto view = std::make_shared<BannerView>(viewModel, std::move(delegate));
    view->bind(viewModel);
    return view;
}

void BannerView::bind(const std::shared_ptr<InputViewModel>& viewModel) {
    std::weak_ptr<BannerView> weak = std::static_pointer_cast<BannerView>(shared_from_this());
    // There is a single listener, so binding again replaces the previous subscription.
    stateListener_ = viewModel->bannerState.publisher().removeDuplicates().sink(
        [weak](const std::optional<InputViewModel::BannerState>& state) {
            const auto self = weak.lock();
            if (!self) return;
            // Stored outside the animation so that a text size change can restyle the state now in
            // force.
            self->currentState_ = state;
            UIView::animate(0.3, [self, state] { self->apply(state); });
        });
}

// The text is set before the height is released, so the strip opens straight to the size of the
// new text. On collapse the old text stays in place and fades with the strip.
void BannerView::apply(const std::optional<InputViewModel::BannerState>& state) {
    if (!state) {
        heightConstraint_->setActive(true);
        setShow(false);
    } else {
        configure(*state);
        heightConstraint_->setActive(false);
        setShow(true);
    }
    setNeedsLayout();
    // Outside a window the window's first pass lays it out with the rest.
    if (window()) layoutIfNeeded();
}

void BannerView::setShow(bool show) {
    // Moving from one visible state to another ends here, so the delegate hears only of the strip
    // appearing or disappearing.
    if (show == show_) return;
    show_ = show;
    wrapper->setAlpha(show ? 1 : 0);
    if (const auto d = delegate.lock()) {
        // The enclosing view is laid out first so that the list insets are worked out from the new
        // height.
        if (auto* view = d->delegateView()) view->layoutIfNeeded();
        d->updateListInsets();
    }
}

// Only hideFiles gets the neutral tip look with a close button; every other kind is amber text on
// a 12 percent amber fill.
void BannerView::configure(const InputViewModel::BannerState& state) {
    const bool tip = state.kind() == InputViewModel::BannerState::Case::hideFiles;
    const UIColor textColor = tip ? bannerTipText() : bannerAmber();
    banner->setBackgroundColor(tip ? bannerTipStrip() : bannerAmber().withAlphaComponent(0.12));
    if (tip) {
        // The old constraint goes off before the new one comes on, because with both active the
        // label would have two conflicting trailing edges.
        labelTrailingConstraintToBanner_->setActive(false);
        labelTrailingConstraintToCloseBtn_->setActive(true);
    } else {
        labelTrailingConstraintToCloseBtn_->setActive(false);
        labelTrailingConstraintToBanner_->setActive(true);
    }
    // UIKit sends no touches to a fully transparent view, so the invisible button cannot be tapped
    // either.
    closeButton->setAlpha(tip ? 1 : 0);

    const auto category = Typography::shared().contentSizeCategory.wrappedValue();
    const auto font = UIFont::systemFont(textStyle().fontSize(category), UIFontWeightMedium);
    const CGFloat lineHeight = textStyle().lineHeightFor(category);
    NSParagraphStyle paragraph;
    // Equal minimum and maximum give every line the same height whatever the font's own metrics,
    // which the 42-point sum in the constructor relies on.
    paragraph.minimumLineHeight = lineHeight;
    paragraph.maximumLineHeight = lineHeight;
    paragraph.lineHeightMultiple = lineHeight / font->lineHeight();
    paragraph.alignment = NSTextAlignment::center;
    paragraph.lineBreakMode = label->lineBreakMode();
    NSAttributes attributes;
    attributes.font = font;
    attributes.paragraphStyle = paragraph;
    attributes.foregroundColor = textColor;
    // Raises the glyphs by half of the added line space so that they sit in the middle: a line of
    // 23 with a font height of 17 gives 3.
    attributes.baselineOffset = (lineHeight - font->lineHeight()) / 2;
    label->setFont(font);
    label->setAttributedText(NSAttributedString(state.text(), attributes));
    label->sizeToFit();
    label->layoutIfNeeded();
}

// The mask layer is made once, but its path does not stretch with the view, so it is computed
// again on each layout pass.
void BannerView::layoutSubviews() {
    UIView::layoutSubviews();
    if (!mask_) mask_ = CAShapeLayer::make();
    mask_->setFrame(banner->bounds());
    mask_->path = tabShapePath(banner->bounds());
    banner->layer()->mask = mask_;
}

void BannerView::contentSizeCategoryDidChange() {
    // A collapsed strip needs nothing here, as configure reads the current size when the next
    // state arrives.
    if (currentState_) configure(*currentState_);
}
