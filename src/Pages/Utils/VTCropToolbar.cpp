/*
 * Replaces the crop screen's stock bar with a cancel and a confirm button of its own. The two
 * builder methods make the buttons, layoutSubviews() places them after the base class has done its
 * own layout, and buttonTapped() passes their taps on to the weakly held event handler.
 */
#include "src/Pages/Utils/VTCropToolbar.hpp"

#include <limits>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIFont.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

VTCropToolbar::VTCropToolbar(const CGRect& frame) : ImageCropToolbar(frame) {
    // Hides the base bar's other tools, so only cancel and done remain; rotation has its own
    // button in VTCropViewController.
    clampButtonHidden = true;
    rotateClockwiseButtonHidden = true;
    rotateCounterclockwiseButtonHidden = true;
    resetButtonHidden = true;
    showOnlyIcons = true;
    setBackgroundColor(UIColor::clear());
}

UIColor VTCropToolbar::doneColor() {
    return UIColor::dynamic(UIColor::fromHex(0x426EFE), UIColor::fromHex(0x507BF2));
}

// Returned as the base bar's done button, so it is later reached through doneIconButton(), for
// layout and for telling taps apart.
std::shared_ptr<UIButton> VTCropToolbar::buildDoneButton() {
    auto button = VTButton::make();
    auto attributes = fixedLineHeightAttributes(UIFont::systemFont(17, UIFontWeightMedium), 22,
                                                NSTextAlignment::center, NSLineBreakMode::byTruncatingTail);
    attributes.foregroundColor = UIColor::white();
    button->apply(std::make_shared<VTButton::TitleConfig>(
        NSAttributedString(Foundation::localizedString("confirm"), attributes)));
    // Fades to 0.7 while pressed and back to full on release.
    button->stateChangeConfig = std::make_pair(
        VTButton::onHighlightChange([](VTButton& b) { b.setAlpha(0.7); }, [](VTButton& b) { b.setAlpha(1); }),
        VTButton::StateChangeConfig::animateTouchDown);
    button->setBackgroundColor(doneColor());
    button->autoMaxCornerConfig = VTButton::AutoMaxCornerConfig{std::numeric_limits<CGFloat>::infinity()};
    button->accessibilityLabel = Foundation::localizedString("confirm");
    return button;
}

std::shared_ptr<UIButton> VTCropToolbar::buildCancelButton() {
    auto button = VTButton::make();
    button->stateChangeConfig = std::make_pair(
        VTButton::onHighlightChange([](VTButton& b) { b.setAlpha(0.7); }, [](VTButton& b) { b.setAlpha(1); }),
        VTButton::StateChangeConfig::animateTouchDown);
    button->addBlurBackground(Asset::MultiModal::photoCancel().image(), 0.7);
    button->autoMaxCornerConfig = VTButton::AutoMaxCornerConfig{std::numeric_limits<CGFloat>::infinity()};
    button->accessibilityLabel = Foundation::localizedString("cancel");
    return button;
}

void VTCropToolbar::layoutSubviews() {
    // The base class goes first, otherwise its own frames would overwrite the ones set below.
    ImageCropToolbar::layoutSubviews();
    const auto parent = doneIconButton().superview();
    if (!parent) return;
    const CGFloat w = parent->bounds().width();
    cancelIconButton().setFrame({16, 86, 44, 44});
    // Starts 16 points after the cancel button, which ends at 60, and leaves 16 at the right: a
    // 390 point parent gives a width of 298, from 76 to 374.
    doneIconButton().setFrame({76, 86, w - 92, 44});
}

// Asks for no room of its own; VTCropViewController::frameForToolbar() gives the bar its size.
CGSize VTCropToolbar::sizeThatFits(CGSize) const {
    return {0, 0};
}

void VTCropToolbar::buttonTapped(UIButton& sender) {
    // The base class handles the tap first, so the handler hears of it afterwards. Once the
    // handler is gone, the tap still has its normal effect.
    ImageCropToolbar::buttonTapped(sender);
    const auto handler = eventHandler.lock();
    if (!handler) return;
    if (&sender == &cancelIconButton())
        handler->didTapCancel();
    else if (&sender == &doneIconButton())
        handler->didTapDone();
}
