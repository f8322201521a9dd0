/*
 * Stacks four shadows, an overlay and the content host, all pinned to this view's edges, and
 * restyles them between card and flat strip. The factory builds the view, then subscribes, then
 * styles it once. After that each emission of the share-mode or mute publisher leads to
 * updateAppearance, which asks isCard again instead of using the emitted value. A theme change
 * takes a shorter path that refreshes only the card's border.
 */
#include "src/Pages/Session/SessionMessage/InputAreaBackgroundView/InputAreaBackgroundView.hpp"

#include "platform/uikit/UIBezierPath.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Palette.hpp"

namespace {

UIKit::UIColor composerCardFill() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0xFFFFFF), UIKit::UIColor::fromHex(0x242424));
}
UIKit::UIColor composerCardBorder() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0xF0F0F0), UIKit::UIColor::fromHex(0x333333));
}

// Both views must already be in the same hierarchy, since activating constraints between views
// without a common ancestor fails.
void pinEdges(UIKit::UIView& view, UIKit::UIView& to) {
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({
        view.leadingAnchor().constraintEqualTo(to.leadingAnchor()),
        view.trailingAnchor().constraintEqualTo(to.trailingAnchor()),
        view.topAnchor().constraintEqualTo(to.topAnchor()),
        view.bottomAnchor().constraintEqualTo(to.bottomAnchor()),
    });
}

// A shadow of the card: black, drawn only outside the card's rounded rectangle.
std::shared_ptr<ShadowView> makeCardShadow(float opacity, UIKit::CGSize offset, UIKit::CGFloat radius,
                                           UIKit::CGFloat spread, UIKit::CGFloat maxOffset) {
    return std::make_shared<ShadowView>(UIKit::CACornerMask::none, UIKit::CGColor{0, 0, 0, 1}, opacity, offset,
                                        radius, InputAreaBackgroundView::cornerRadius, spread, true, maxOffset);
}

}  // namespace

// Nothing is subscribed or styled here; the shadows start with no masked corners and get them in
// updateAppearance.
InputAreaBackgroundView::InputAreaBackgroundView(std::shared_ptr<MessageViewModel> viewModel)
    : viewModel_(std::move(viewModel)),
      overlayView_(UIKit::UIView::make()),
      shadowView1_(makeCardShadow(0.04F, {0, 10}, 5, 6, 10)),
      shadowView2_(makeCardShadow(0.013F, {4, 4}, 2.5, 0, 4)),
      shadowView3_(makeCardShadow(0.013F, {-4, 4}, 2, 0, 4)),
      glassShadowView_(makeCardShadow(0.04F, {0, 4}, 8, 6, 4)),
      inputContentView_(UIKit::UIView::make()),
      inputContentContainerView_(UIKit::UIView::make()) {
    glassShadowView_->setAlpha(0);
    overlayView_->setUserInteractionEnabled(false);
    for (const std::shared_ptr<UIKit::UIView>& child :
         {std::shared_ptr<UIKit::UIView>(shadowView1_), std::shared_ptr<UIKit::UIView>(shadowView2_),
          std::shared_ptr<UIKit::UIView>(shadowView3_), std::shared_ptr<UIKit::UIView>(glassShadowView_),
          overlayView_, inputContentView_}) {
        // The child is added before it is pinned so that the two share an ancestor. The list order
        // is also the stacking order: shadows lowest, then the overlay that paints the fill, then
        // the content.
        addSubview(child);
        pinEdges(*child, *this);
    }
    inputContentView_->addSubview(inputContentContainerView_);
    pinEdges(*inputContentContainerView_, *inputContentView_);
}

// Binding has to wait until make_shared has returned: inside the constructor weak_from_this is
// still empty, and every update would then be dropped.
std::shared_ptr<InputAreaBackgroundView> InputAreaBackgroundView::make(
    std::shared_ptr<MessageViewModel> viewModel) {
    auto view = std::make_shared<InputAreaBackgroundView>(std::move(viewModel));
    view->bind();
    view->updateAppearance();
    return view;
}

bool InputAreaBackgroundView::isCard() const {
    return !viewModel_->contextBinding.muteInfo.wrappedValue() &&
           !viewModel_->sessionBinding.isInShareMode.wrappedValue();
}

void InputAreaBackgroundView::bind() {
    const std::weak_ptr<UIKit::UIView> weak = weak_from_this();
    // The view owns these subscriptions through cancels_, so a strong capture would keep it alive
    // for good.
    const auto update = [weak](const auto&) {
        if (const auto self = std::static_pointer_cast<InputAreaBackgroundView>(weak.lock()))
            self->updateAppearance();
    };
    viewModel_->sessionBinding.isInShareMode.publisher().removeDuplicates().sink(update).store(cancels_);
    viewModel_->contextBinding.muteInfo.publisher().sink(update).store(cancels_);
}

std::vector<ShadowView*> InputAreaBackgroundView::shadowViews() const {
    return {shadowView1_.get(), shadowView2_.get(), shadowView3_.get(), glassShadowView_.get()};
}

void InputAreaBackgroundView::updateAppearance() {
    auto& overlay = *overlayView_->layer();
    if (!isCard()) {
        for (auto* shadow : shadowViews()) shadow->setHidden(true);
        overlay.cornerRadius = 0;
        overlay.borderWidth = 0;
        overlay.borderColor = UIKit::CGColor{0, 0, 0, 0};
        overlayView_->setBackgroundColor(Palette::backgroundPrimary());
        // Without a glass material there is no glass to take away: its shadow only stays hidden.
        glassShadowView_->setAlpha(0);
        return;
    }
    for (auto* shadow : shadowViews()) shadow->setHidden(false);
    // The loop above also unhides the glass shadow, so its zero alpha is what keeps it invisible
    // on the card.
    glassShadowView_->setAlpha(0);
    overlayView_->setBackgroundColor(composerCardFill());
    overlay.borderWidth = 1;
    // A CGColor is fixed once resolved and does not follow light and dark by itself, hence the
    // refresh in themeDidChange.
    overlay.borderColor = themedCGColor(composerCardBorder());
    overlay.cornerRadius = cornerRadius;
    for (auto* shadow : shadowViews()) shadow->layer()->maskedCorners = overlay.maskedCorners;
}

void InputAreaBackgroundView::themeDidChange() {
    // The strip has a zero-width border, and updateAppearance resolves the colour anew when the
    // card returns.
    if (isCard()) overlayView_->layer()->borderColor = themedCGColor(composerCardBorder());
}
