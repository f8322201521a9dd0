/*
 * Draws a switch of fixed size and flips it when a touch ends inside. The state changes through
 * setOn, which asks for a redraw; only the touch path also sends valueChanged.
 */
#include "platform/uikit/UISwitch.hpp"

#include "platform/uikit/CGContext.hpp"
#include "platform/uikit/UIBezierPath.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/detail/ContentHash.hpp"

namespace UIKit {

namespace {

UIColor offTrack() {
    return UIColor::dynamic(UIColor::fromHex(0xE9E9EA), UIColor::fromHex(0x39393D));
}
UIColor defaultOnTrack() {
    return UIColor::fromHex(0x34C759);
}

}  // namespace

UISwitch::UISwitch() : UIControl(CGRect{{0, 0}, size}) {
    setBackgroundColor(UIColor::clear());
}

void UISwitch::setOn(bool on, bool) {
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

void UISwitch::touchesEnded(const std::set<UITouch*>& touches, const UIEvent* event) {
    const bool inside = !touches.empty() && bounds().contains((*touches.begin())->locationInView(this));
    // Read before the base class handles the touch, since actions it sends may run code that
    // disables the switch.
    const bool enabled = isEnabled();
    UIControl::touchesEnded(touches, event);
    if (!inside || !enabled) return;
    // Flipped before the action goes out, so that handlers read the new state.
    setOn(!on_);
    sendActions(UIControlEvents::valueChanged);
}

void UISwitch::draw(CGContext& context, const CGRect&) const {
    const auto traits = traitCollection();
    const CGRect track{{0, 0}, size};
    context.setFillColor((on_ ? onTintColor.value_or(defaultOnTrack()) : offTrack()).cgColor(traits));
    context.fillPath(UIBezierPath::roundedRect(track, size.height / 2));
    constexpr CGFloat inset = 2;
    const CGFloat knob = size.height - 2 * inset;
    // With a size of 51 by 31 the knob is 27 wide and starts at 2 when off, at 51 - 2 - 27 = 22
    // when on.
    const CGFloat x = on_ ? size.width - inset - knob : inset;
    context.setFillColor(UIColor::white().cgColor(traits));
    context.fillPath(UIBezierPath::ovalIn({x, inset, knob, knob}));
}

std::uint64_t UISwitch::contentVersion() const {
    detail::ContentHash h(UIControl::contentVersion());
    h.add(isEnabled()).add(onTintColor.has_value());
    // The tint is a plain field whose change notifies nobody, so it shows up here instead.
    if (onTintColor) h.add(onTintColor->cgColor(traitCollection()));
    return h.value();
}

}  // namespace UIKit
