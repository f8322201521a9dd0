/*
 * Builds a round icon button and drives its visibility from two publishers. The button's own layer
 * carries the shadow, while an inner shape view carries the fill, border and icon. make()
 * constructs and then styles the button, and bind() subscribes it. Each event changes show or
 * hideReasons, and updateVisibility() then derives interaction, alpha and scale from the two
 * together.
 */
#include "src/Pages/Session/SessionMessage/BackToBottomButton/BackToBottomButton.hpp"

#include "platform/uikit/UIImageView.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"

namespace {

UIKit::UIColor backToBottomFill() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0xFFFFFF), UIKit::UIColor::fromHex(0x292929));
}
UIKit::UIColor backToBottomBorder() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0xEDEDED), UIKit::UIColor::fromHex(0x3C3C3D));
}
UIKit::UIColor backToBottomTint() {
    return UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0x0F0F0F), UIKit::UIColor::fromHex(0xF8F8F8));
}

}  // namespace

BackToBottomButton::BackToBottomButton() : shape_(UIKit::UIView::make()) {
    // Starts invisible and untouchable to agree with show being false, so nothing appears before
    // the first event.
    setAlpha(0);
    setUserInteractionEnabled(false);
    // Keeps the shape and the icon inside it out of hit testing, so touches land on the button
    // itself.
    shape_->setUserInteractionEnabled(false);
    shape_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(shape_);
    UIKit::NSLayoutConstraint::activate({
        shape_->leadingAnchor().constraintEqualTo(leadingAnchor()),
        shape_->trailingAnchor().constraintEqualTo(trailingAnchor()),
        shape_->topAnchor().constraintEqualTo(topAnchor()),
        shape_->bottomAnchor().constraintEqualTo(bottomAnchor()),
    });
    const auto image = Asset::ChatBottomBar::backBottom().image();
    auto icon = UIKit::UIImageView::make(
        image ? image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate) : nullptr);
    // Takes effect because the image is in template mode, where the tint replaces the image's own
    // colours.
    icon->setTintColor(backToBottomTint());
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    shape_->addSubview(icon);
    UIKit::NSLayoutConstraint::activate({
        icon->centerXAnchor().constraintEqualTo(shape_->centerXAnchor()),
        icon->centerYAnchor().constraintEqualTo(shape_->centerYAnchor()),
    });
}

std::shared_ptr<BackToBottomButton> BackToBottomButton::make() {
    auto button = std::make_shared<BackToBottomButton>();
    // Runs after construction, since a virtual call made in the constructor would not reach an
    // override in a derived class.
    button->applyStyle();
    return button;
}

void BackToBottomButton::applyStyle() {
    shape_->setBackgroundColor(backToBottomFill());
    shape_->layer()->borderWidth = 1;
    shape_->layer()->borderColor = themedCGColor(backToBottomBorder());
    layer()->shadowRadius = 8;
    layer()->shadowOffset = {0, 2};
    layer()->shadowColor = UIKit::CGColor{0, 0, 0, 1};
    layer()->shadowOpacity = 0.12F;
    // Fully round only for a shape 34 points high; the outer layer's radius follows the height
    // instead.
    shape_->layer()->cornerRadius = 17;
    themeDidChange();
}

// A CGColor is a fixed value that does not follow the theme as a dynamic colour does, so the
// border has to be resolved again on each change.
void BackToBottomButton::themeDidChange() {
    VTButton::themeDidChange();
    shape_->layer()->borderColor = themedCGColor(backToBottomBorder());
    shape_->layer()->borderWidth = 1;
}

void BackToBottomButton::layoutSubviews() {
    VTButton::layoutSubviews();
    // Needs the laid-out size: a height of 34 gives a radius of 17.
    layer()->cornerRadius = bounds().height() / 2;
}

void BackToBottomButton::updateVisibility(bool animated) {
    // Read once, so the immediate and the animated path apply the same state.
    const bool visible = isVisible();
    const auto apply = [this, visible] {
        setUserInteractionEnabled(visible);
        setAlpha(visible ? 1 : 0);
        setTransform(visible ? UIKit::CGAffineTransform::identity()
                             : UIKit::CGAffineTransform::scale(0.85, 0.85));
    };
    if (!animated) {
        apply();
        return;
    }
    // Starting from the current state lets a change in mid-fade continue from what is on screen
    // instead of jumping.
    UIKit::UIView::animate(0.2, 0,
                           UIKit::UIViewAnimationOptions::allowUserInteraction |
                               UIKit::UIViewAnimationOptions::beginFromCurrentState,
                           apply);
}

// Needs a button already owned by a shared_ptr, because of shared_from_this(). The closures hold
// it weakly: the button keeps the subscriptions, and a strong capture could keep it alive through
// them. Calling this again adds subscriptions without removing the earlier ones.
void BackToBottomButton::bind(Combine::Publisher<ShowState> showBackToBottomButton,
                              Combine::Publisher<bool> isEditing) {
    const auto weak =
        std::weak_ptr<BackToBottomButton>(std::static_pointer_cast<BackToBottomButton>(shared_from_this()));
    cancels.push_back(showBackToBottomButton.sink([weak](const ShowState& state) {
        const auto self = weak.lock();
        if (!self) return;
        self->show = state.first;
        self->updateVisibility(state.second);
    }));
    cancels.push_back(isEditing.sink([weak](bool editing) {
        const auto self = weak.lock();
        if (!self) return;
        // The reasons form a set, so repeated true events count once and a single false clears
        // them, while other reasons stay in force.
        if (editing) {
            self->hideReasons.insert(editingHideReason);
        } else {
            self->hideReasons.erase(editingHideReason);
        }
        self->updateVisibility(true);
    }));
}
