/*
 * A custom button whose look and size can come from attached configs and whose press effects come
 * from one replaceable state handler. Configs passed to apply are kept in order and consulted
 * during layout, sizing, theme and text-size changes. The state setters report a real change to
 * stateChanged, which runs the handler in stateChangeConfig. The builder methods return the button
 * for chaining, and the static factories produce closures for these handlers or for configuration
 * updates.
 */
#include "src/Views/UIKit/VTButton.hpp"

#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UIVisualEffectView.hpp"
#include "src/Views/UIKit/KitLayout.hpp"

using namespace UIKit;

VTButton::VTButton() : UIButton(UIButtonType::custom) { setClipsToBounds(true); }

VTButton::~VTButton() = default;

// The control action is registered once, on the first non-empty function, and reads onTap_ at tap
// time. A later call therefore just swaps the function, and an empty one silences it without
// removing the action.
void VTButton::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    if (!onTap_ || tapRegistered_) return;
    tapRegistered_ = true;
    addAction([](UIControl& control) { static_cast<VTButton&>(control).onTapAction(); }, UIControlEvents::touchUpInside);
}

void VTButton::onTapAction() {
    // The impact does not depend on onTap_, so a tap after the function was emptied still gives
    // it.
    if (applyImpactFeedbackOnTap) UIImpactFeedbackGenerator(impactFeedbackStyle).impactOccurred();
    if (onTap_) onTap_();
}

// Null is ignored. Applying the same config twice attaches and stores it twice, so its layout step
// also runs twice.
VTButton& VTButton::apply(const std::shared_ptr<Config>& config) {
    if (!config) return *this;
    config->attach(*this);
    configs_.push_back(config);
    return *this;
}

// Runs the handler at once in normal mode, or inside a 0.1 second animation in the other mode.
// Setting a flag to the value it already has does nothing.
void VTButton::stateChanged(bool before, bool after) {
    if (before == after || !stateChangeConfig) return;
    // Copy: the closure may install another one.
    auto [handler, mode] = *stateChangeConfig;
    if (!handler) return;
    if (mode == StateChangeConfig::normal) {
        handler(*this);
        return;
    }
    UIView::animate(0.1, [this, handler] { handler(*this); });
}

void VTButton::setHighlighted(bool highlighted) {
    const bool before = isHighlighted();
    UIButton::setHighlighted(highlighted);
    // Reads the flag back rather than using the argument, so the handler follows what the base
    // class really stored.
    stateChanged(before, isHighlighted());
}

void VTButton::setSelected(bool selected) {
    const bool before = isSelected();
    UIButton::setSelected(selected);
    stateChanged(before, isSelected());
}

void VTButton::setEnabled(bool enabled) {
    const bool before = isEnabled();
    UIButton::setEnabled(enabled);
    stateChanged(before, isEnabled());
}

void VTButton::layoutSubviews() {
    UIButton::layoutSubviews();
    if (autoMaxCornerConfig) {
        const CGRect f = frame();
        // Half the shorter side gives a capsule, capped by the limit: with limit 12, a 100 by 40
        // button gets 12 and a 100 by 16 one gets 8.
        layer()->cornerRadius = std::min(autoMaxCornerConfig->limit, std::min(f.width(), f.height()) / 2);
    }
    // Iterates over a copy, so a config that calls apply during layout cannot invalidate the loop;
    // the added one joins at the next pass.
    const auto list = configs_;
    for (const auto& config : list) config->layoutSubviews(*this);
}

// The first config, in apply order, that returns a size wins; the base class answers when none
// does. sizeThatFits follows the same rule.
CGSize VTButton::intrinsicContentSize() const {
    for (const auto& config : configs_)
        if (auto size = config->intrinsicContentSize()) return *size;
    return UIButton::intrinsicContentSize();
}

CGSize VTButton::sizeThatFits(CGSize size) const {
    for (const auto& config : configs_)
        if (auto fitted = config->sizeThatFits(size, *this)) return *fitted;
    return UIButton::sizeThatFits(size);
}

// Positive insets enlarge the touch area beyond the bounds: 10 on each side of a 40 by 40 button
// accepts points from -10 up to 50 on both axes.
bool VTButton::pointInside(CGPoint point, const UIEvent*) const {
    const auto& i = pointInsideExtendedEdgeInsets;
    const CGRect area{-i.left, -i.top, bounds().width() + i.left + i.right, bounds().height() + i.top + i.bottom};
    return area.contains(point);
}

void VTButton::themeDidChange() {
    for (const auto& config : configs_) config->themeDidChange(*this);
}

void VTButton::contentSizeCategoryDidChange() {
    for (const auto& config : configs_) config->contentSizeCategoryDidChange(*this);
}

// The button must already be owned by a shared_ptr, since weak_from_this gives an empty pointer
// otherwise.
VTButton& VTButton::addTouchDownBackground(const UIColor& pressedColor, StateChangeHandler onHighlighted,
                                           StateChangeHandler onNormal, CGSize size, CGPoint offset,
                                           CGFloat cornerRadius) {
    auto background = UIView::make();
    background->setBackgroundColor(UIColor::clear());
    background->layer()->cornerRadius = cornerRadius;
    // Without this the background could become the hit view and take touches meant for the button.
    background->setUserInteractionEnabled(false);
    background->setTranslatesAutoresizingMaskIntoConstraints(false);
    insertSubview(background, 0);
    NSLayoutConstraint::activate({
        background->centerXAnchor().constraintEqualTo(centerXAnchor(), offset.x),
        background->centerYAnchor().constraintEqualTo(centerYAnchor(), offset.y),
        background->widthAnchor().constraintEqualToConstant(size.width),
        background->heightAnchor().constraintEqualToConstant(size.height),
    });
    // The handler is stored in the button itself, so a strong pointer to the button here would be
    // a cycle that keeps it alive.
    std::weak_ptr<UIView> weakBackground = background;
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    auto handler = [weakSelf, weakBackground, pressedColor, onHighlighted = std::move(onHighlighted),
                    onNormal = std::move(onNormal)](VTButton& button) {
        // Selection and enabling changes arrive here too, so onNormal can run without a press
        // having ended.
        if (button.isHighlighted()) {
            if (onHighlighted) onHighlighted(button);
        } else if (onNormal) {
            onNormal(button);
        }
        auto backgroundView = weakBackground.lock();
        if (!backgroundView) return;
        // Sent back on each change, so it drops beneath subviews that were inserted under it
        // since.
        if (auto self = weakSelf.lock()) self->sendSubviewToBack(*backgroundView);
        if (button.isHighlighted()) {
            // The pressed colour shows at once; clearing it fades with the surrounding animation.
            UIView::performWithoutAnimation([&] { backgroundView->setBackgroundColor(pressedColor); });
        } else {
            backgroundView->setBackgroundColor(UIColor::clear());
        }
    };
    // There is one handler slot: this replaces whatever was set before, and a later assignment
    // drops the press effect.
    stateChangeConfig = std::make_pair(StateChangeHandler(std::move(handler)), StateChangeConfig::animateTouchDown);
    return *this;
}

VTButton& VTButton::addBlurBackground(UIImagePtr image, CGFloat backgroundAlpha) {
    auto effect = UIVisualEffectView::make(UIVisualEffect::blur(UIBlurEffectStyle::light));
    effect->setUserInteractionEnabled(false);
    // Thins an existing background colour so that it tints the blur; a button without one stays
    // without.
    if (backgroundColor()) setBackgroundColor(backgroundColor()->withAlphaComponent(backgroundAlpha));
    if (image) {
        auto imageView = UIImageView::make(std::move(image));
        imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Subviews of a visual effect view belong in its contentView, not in the view itself.
        effect->contentView()->addSubview(imageView);
        NSLayoutConstraint::activate({
            imageView->centerXAnchor().constraintEqualTo(effect->contentView()->centerXAnchor()),
            imageView->centerYAnchor().constraintEqualTo(effect->contentView()->centerYAnchor()),
        });
    }
    insertSubview(effect, 0);
    pinEdges(*effect, *this);
    return *this;
}

VTButton& VTButton::applyClassConfig(const ClassConfig& config) {
    // Both variants start from the prominent glass; this stand-in has one glass look.
    auto configuration = Configuration::prominentGlass();
    configuration.baseBackgroundColor = config.tint;
    // The configuration is built afresh, so without a corner style the preset's own stays, not one
    // set earlier on the button.
    if (config.cornerStyle) configuration.cornerStyle = *config.cornerStyle;
    setConfiguration(configuration);
    return *this;
}

// Leaving the highlight sets alpha to 1, not to the value it had before the press.
VTButton::StateChangeHandler VTButton::highlightAlpha(CGFloat alpha) {
    return [alpha](VTButton& button) { button.setAlpha(button.isHighlighted() ? alpha : 1); };
}

VTButton::StateChangeHandler VTButton::highlightBackground(UIColor highlighted, UIColor normal) {
    return [highlighted, normal](VTButton& button) {
        button.setBackgroundColor(button.isHighlighted() ? highlighted : normal);
    };
}

// Either closure may be empty, and that direction then does nothing.
VTButton::StateChangeHandler VTButton::onHighlightChange(StateChangeHandler highlighted, StateChangeHandler normal) {
    return [highlighted, normal](VTButton& button) {
        const auto& body = button.isHighlighted() ? highlighted : normal;
        if (body) body(button);
    };
}

const VTButton::ConfigurationUpdateHandler::Handler& VTButton::ConfigurationUpdateHandler::fadeOnPress() {
    static const Handler handler = [](UIButton& button) {
        const auto state = button.state();
        // Disabled is tested first, so a button both disabled and highlighted gets 0.4, not 0.6.
        const CGFloat alpha = contains(state, UIControlState::disabled)      ? 0.4
                              : contains(state, UIControlState::highlighted) ? 0.6
                                                                             : 1;
        UIView::animate(0.2, [&button, alpha] { button.setAlpha(alpha); });
    };
    return handler;
}

VTButton::ConfigurationUpdateHandler::Handler VTButton::ConfigurationUpdateHandler::pressScale(CGFloat disabledAlpha) {
    return [disabledAlpha](UIButton& button) {
        // A disabled button never shrinks, even while highlighted.
        const bool pressed = button.isHighlighted() && button.isEnabled();
        UIView::animate(0.2, [&button, pressed] {
            button.setTransform(pressed ? CGAffineTransform::scale(0.95, 0.95) : CGAffineTransform::identity());
        });
        // The alpha jumps while the scale animates, even if the caller is itself inside an
        // animation.
        UIView::performWithoutAnimation([&] { button.setAlpha(button.isEnabled() ? 1 : disabledAlpha); });
    };
}

const VTButton::ConfigurationUpdateHandler::Handler& VTButton::ConfigurationUpdateHandler::scaleOnPress() {
    static const Handler handler = pressScale(0.6);
    return handler;
}
