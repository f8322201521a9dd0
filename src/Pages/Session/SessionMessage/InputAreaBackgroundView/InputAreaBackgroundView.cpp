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

void pinEdges(UIKit::UIView& view, UIKit::UIView& to) {
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({
        view.leadingAnchor().constraintEqualTo(to.leadingAnchor()),
        view.trailingAnchor().constraintEqualTo(to.trailingAnchor()),
        view.topAnchor().constraintEqualTo(to.topAnchor()),
        view.bottomAnchor().constraintEqualTo(to.bottomAnchor()),
    });
}

}  // namespace

InputAreaBackgroundView::InputAreaBackgroundView(std::shared_ptr<MessageViewModel> viewModel)
    : viewModel_(std::move(viewModel)),
      shadowView_(UIKit::UIView::make()),
      overlayView_(UIKit::UIView::make()),
      inputContentContainerView_(UIKit::UIView::make()) {
    shadowView_->setUserInteractionEnabled(false);
    auto& shadow = *shadowView_->layer();
    shadow.shadowColor = UIKit::CGColor{0, 0, 0, 1};
    shadow.shadowOpacity = 0.04F;
    shadow.shadowRadius = 5;
    shadow.shadowOffset = {0, 10};
    shadow.cornerRadius = cornerRadius;
    overlayView_->setUserInteractionEnabled(false);
    for (const auto& child : {shadowView_, overlayView_, inputContentContainerView_}) {
        addSubview(child);
        pinEdges(*child, *this);
    }
}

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
    const auto update = [weak](const auto&) {
        if (const auto self = std::static_pointer_cast<InputAreaBackgroundView>(weak.lock()))
            self->updateAppearance();
    };
    viewModel_->sessionBinding.isInShareMode.publisher().removeDuplicates().sink(update).store(cancels_);
    viewModel_->contextBinding.muteInfo.publisher().sink(update).store(cancels_);
}

void InputAreaBackgroundView::updateAppearance() {
    auto& overlay = *overlayView_->layer();
    if (!isCard()) {
        shadowView_->setHidden(true);
        overlay.cornerRadius = 0;
        overlay.borderWidth = 0;
        overlayView_->setBackgroundColor(Palette::backgroundPrimary());
        return;
    }
    shadowView_->setHidden(false);
    overlayView_->setBackgroundColor(composerCardFill());
    overlay.borderWidth = 1;
    overlay.borderColor = themedCGColor(composerCardBorder());
    overlay.cornerRadius = cornerRadius;
}

void InputAreaBackgroundView::themeDidChange() {
    if (isCard()) overlayView_->layer()->borderColor = themedCGColor(composerCardBorder());
}

void InputAreaBackgroundView::layoutSubviews() {
    UIKit::UIView::layoutSubviews();
    // The shadow spreads 6 points beyond the card on every side.
    const auto b = shadowView_->bounds();
    shadowView_->layer()->shadowPath = UIKit::UIBezierPath::roundedRect(
        {b.minX() - 6, b.minY() - 6, b.width() + 12, b.height() + 12}, cornerRadius + 6);
}
