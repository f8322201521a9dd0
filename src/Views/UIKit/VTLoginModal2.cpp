/*
 * Stacks title, optional body, hairline and button group into the alert card. The constructor
 * makes the buttons once and fills the group side by side. Each layout pass then compares the
 * measured titles with the card's real width; if the direction has to change, the same buttons are
 * put into the group again and another pass is requested. One publisher, okExecuting, drives the
 * busy state of both buttons.
 */
#include "src/Views/UIKit/VTLoginModal2.hpp"

#include <limits>

#include "platform/uikit/NSLayoutManager.hpp"
#include "platform/uikit/UIDevice.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/foundation/ScreenMetrics.hpp"
#include "src/foundation/UILabelExtensions.hpp"

using namespace UIKit;

namespace {
// These fonts serve both the buttons and the fit test in titlesFitSideBySide; if the two used
// different fonts, the measured widths would not match the titles on screen.
UIFontPtr okFont() { return UIFont::systemFont(17, UIFontWeightMedium); }
UIFontPtr cancelFont() { return UIFont::systemFont(17); }
}  // namespace

VTLoginModal2::VTLoginModal2(const std::string& title, std::optional<NSAttributedString> subtitle,
                             std::function<void(const Foundation::URL&)> onLinkClick,
                             std::optional<std::string> okButtonTitle, const CurrentValuePublished<bool>& okExecuting,
                             std::optional<std::string> cancelButtonTitle, const UIColor& tintColor)
    : AutoStackLayout(Direction::vertical),
      buttonGroup_(AutoStackLayout::make(Direction::horizontal)),
      onLinkClick_(std::move(onLinkClick)),
      okButtonTitle_(std::move(okButtonTitle)),
      cancelButtonTitle_(std::move(cancelButtonTitle)) {
    NSAttributes titleAttributes;
    titleAttributes.foregroundColor = Palette::textPrimary();
    titleLb_ = VTDynamicTextLabel::make(UIFont::systemFont(17, UIFontWeightMedium), titleAttributes);
    titleLb_->setNumberOfLines(0);
    titleLb_->setTextAlignment(NSTextAlignment::center);
    titleLb_->setRawText(title);

    // Made even without a subtitle, so subTitleLb() is not null after construction; hasBody_
    // decides whether the view joins the stack.
    subTitleLb_ = std::make_shared<VTDynamicTextView>(UIFont::systemFont(14), LineHeight::scale(1.4), onLinkClick_);
    // A text view pads its text by default. With padding and inset at zero the body lines up with
    // the title, which has the same 20 point side inset.
    subTitleLb_->textContainer().lineFragmentPadding = 0;
    subTitleLb_->setTextContainerInset({});
    subTitleLb_->setBackgroundColor(UIColor::clear());
    // With scrolling off the text view reports the height of its whole text, so the card grows
    // with the body.
    subTitleLb_->setScrollEnabled(false);
    subTitleLb_->setEditable(false);
    subTitleLb_->setContentHuggingPriority(250, UILayoutConstraintAxis::vertical);
    subTitleLb_->setContentCompressionResistancePriority(1000, UILayoutConstraintAxis::vertical);
    subTitleLb_->linkTextAttributes.foregroundColor = Palette::textPrimary();
    if (subtitle) {
        hasBody_ = true;
        subTitleLb_->setRawText(*subtitle);
    }

    if (okButtonTitle_) okButton_ = makeButton(*okButtonTitle_, okFont(), tintColor, okExecuting, true);
    if (cancelButtonTitle_)
        cancelButton_ = makeButton(*cancelButtonTitle_, cancelFont(), Palette::textSecondary(), okExecuting, false);

    // On glass the card lets the material through.
    setBackgroundColor(onGlass() ? Palette::dialogBackground().withAlphaComponent(0.3) : Palette::dialogBackground());
    layer()->cornerRadius = onGlass() ? glassCornerRadius : cornerRadius;
    setClipsToBounds(true);

    // Has to follow the creation of the buttons, because the group is filled from okButton_ and
    // cancelButton_.
    fillButtonGroup(Direction::horizontal);

    addPadding(24).addStackSubview(titleLb_).insetLastSubviewAcrossAxis(20);
    if (hasBody_) addPadding(8).addStackSubview(subTitleLb_).insetLastSubviewAcrossAxis(20);
    addPadding(20).addStackSubview(makeSeparator()).insetLastSubviewAcrossAxis(0).setLastSubviewHeight(onePixel());
    addStackSubview(buttonGroup_).insetLastSubviewAcrossAxis(0).setLastSubviewMinHeight(minimumButtonRowHeight);
    pinLastSubviewToEnd();
}

bool VTLoginModal2::onGlass() { return UIDevice::current().isSystemVersionAtLeast(26); }

std::shared_ptr<VTButton> VTLoginModal2::makeButton(const std::string& title, const UIFontPtr& font,
                                                    const UIColor& color, const CurrentValuePublished<bool>& okExecuting,
                                                    bool isOk) {
    auto button = VTButton::make();
    button->stateChangeConfig = std::make_pair(VTButton::highlightBackground(Palette::fillTranslucent(), UIColor::clear()),
                                               VTButton::StateChangeConfig::animateTouchDown);
    auto config = std::make_shared<VTButton::TitleConfig>();
    auto& label = *config->titleLb();
    label.setNumberOfLines(0);
    setText(label, title, color, font, buttonTitleLineHeight, NSTextAlignment::center);
    config->inset = UIEdgeInsets{13, 16, 13, 16};
    // While the publisher says true, confirm shows its loading state and cancel is disabled.
    if (isOk) config->loading = okExecuting.publisher();
    else config->disable = okExecuting.publisher();
    button->apply(config);
    button->accessibilityLabel = title;
    return button;
}

std::shared_ptr<UIView> VTLoginModal2::makeSeparator() const {
    auto line = UIView::make();
    line->setBackgroundColor(Palette::dialogSeparator());
    return line;
}

void VTLoginModal2::fillButtonGroup(Direction direction) {
    auto& group = *buttonGroup_;
    if (equalWidths_) {
        // The constraint ties the two buttons together, so it is dropped before they leave the
        // group; a new one is made below once both are back.
        equalWidths_->setActive(false);
        equalWidths_.reset();
    }
    group.removeAllStackSubviews();
    group.setCurrentDirection(direction);
    const bool horizontal = direction == Direction::horizontal;
    // Side by side the row reads cancel, confirm; stacked, confirm comes first.
    std::vector<std::shared_ptr<VTButton>> order;
    if (horizontal) order = {cancelButton_, okButton_};
    else order = {okButton_, cancelButton_};
    // A button without a title is null. Erasing it first keeps the loop from adding a separator
    // next to a gap: with one button left there is no separator at all.
    std::erase(order, nullptr);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0) {
            group.addStackSubview(makeSeparator()).insetLastSubviewAcrossAxis(0);
            if (horizontal) group.setLastSubviewWidth(onePixel());
            else group.setLastSubviewHeight(onePixel());
        }
        group.addStackSubview(order[i]).insetLastSubviewAcrossAxis(0);
        if (!horizontal) group.setLastSubviewMinHeight(minimumButtonRowHeight);
    }
    group.pinLastSubviewToEnd();
    // Side by side, the separator has a fixed width and the two buttons share the rest evenly,
    // whatever the lengths of their titles.
    if (okButton_ && cancelButton_) {
        equalWidths_ = cancelButton_->widthAnchor().constraintEqualTo(okButton_->widthAnchor());
        equalWidths_->setActive(true);
    }
}

bool VTLoginModal2::titlesFitSideBySide(CGFloat width) {
    const int count = (okButtonTitle_ ? 1 : 0) + (cancelButtonTitle_ ? 1 : 0);
    // Without buttons there is nothing to fit, and the division below would be by zero.
    if (count == 0) return true;
    // Each title gets an equal share less 64 points. A 290 point card with two buttons leaves 290
    // / 2 - 64 = 81 for each, so a title 90 wide turns the row into a column.
    const CGFloat room = width / count - 64;
    const auto measure = [](const std::string& title, const UIFontPtr& font) {
        NSAttributes attributes;
        attributes.font = font;
        return boundingRect(NSAttributedString(title, attributes), {0, buttonTitleLineHeight}, 1).width();
    };
    // Measured once and kept, since layout runs often and titles and fonts stay the same.
    if (okButtonTitle_ && !okButtonTitleWidth_) okButtonTitleWidth_ = measure(*okButtonTitle_, okFont());
    if (cancelButtonTitle_ && !cancelButtonTitleWidth_) cancelButtonTitleWidth_ = measure(*cancelButtonTitle_, cancelFont());
    if (okButtonTitleWidth_ && *okButtonTitleWidth_ > room) return false;
    if (cancelButtonTitleWidth_ && *cancelButtonTitleWidth_ > room) return false;
    return true;
}

void VTLoginModal2::layoutButtons(bool sideBySide) {
    const auto wanted = sideBySide ? Direction::horizontal : Direction::vertical;
    // Refilling only on a change of direction lets the repeated layout in layoutSubviews come to
    // rest.
    if (buttonGroup_->currentDirection() == wanted) return;
    fillButtonGroup(wanted);
}

void VTLoginModal2::layoutSubviews() {
    AutoStackLayout::layoutSubviews();
    // Before the card has a width the room would be negative (0 / 2 - 64 = -64), and the buttons
    // would be stacked for no reason.
    if (bounds().width() <= 0) return;
    const auto before = buttonGroup_->currentDirection();
    layoutButtons(titlesFitSideBySide(bounds().width()));
    // The group was refilled after the base class had laid out, so one more pass is needed. At the
    // same width that pass reaches the same answer and asks for no further one.
    if (buttonGroup_->currentDirection() != before) setNeedsLayout();
}
