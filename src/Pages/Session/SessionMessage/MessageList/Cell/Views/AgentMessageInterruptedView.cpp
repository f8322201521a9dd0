/*
 * Builds two alternative layouts once, a wrapping row with text and a capsule, and a capsule on
 * its own, and switches between them. configure normalises and compares the incoming config, then
 * applyStyle picks the visible layout and writes the text, and applyAction fills the capsule of
 * that layout. A tap on the row or on either capsule ends in handleTap, which acts on the stored
 * config and reaches the list and the message through the weakly held vm.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageInterruptedView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/foundation/ImageAsset.hpp"
#include "src/foundation/UILabelExtensions.hpp"

namespace {

using MessageListColors::dynamic;

UIKit::UIColor interruptedRow() {
    return dynamic(0xF8F8F8, 0x1E1E1E);
}
UIKit::UIColor interruptedRowPressed() {
    return dynamic(0xF5F5F5, 0x292929);
}
UIKit::UIColor interruptedRowBorder() {
    return dynamic(0xEDEDED, 0x3C3C3D);
}
UIKit::UIColor interruptedText() {
    return dynamic(0x7D7F85, 0xB9BABB);
}
UIKit::UIColor capsuleTitle() {
    return dynamic(0x0F0F0F, 0xF8F8F8);
}
// The dark variant has alpha 0, so the one-point border can stay on the layer in both themes and
// simply vanishes in the dark one.
UIKit::UIColor rowCapsuleBorder() {
    return UIKit::UIColor::dynamic(MessageListColors::rgb(0xEDEDED), UIKit::UIColor(1, 1, 1, 0));
}
UIKit::UIColor aloneCapsuleBorder() {
    return dynamic(0xE5E5E5, 0x474849);
}
UIKit::UIColor rowCapsule() {
    return dynamic(0xFFFFFF, 0x333333);
}
UIKit::UIColor rowCapsulePressed() {
    return dynamic(0xEDEDED, 0x3C3C3D);
}
UIKit::UIColor aloneCapsulePressed() {
    return dynamic(0xF5F5F5, 0x292929);
}

// Asked once, while the view is being built; the flex directions derived from it are not set again
// afterwards.
bool interruptedRightToLeft() {
    return UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
           UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
}

// Its corners are half its height on every layout.
class CapsuleButton : public VTButton {
  public:
    std::string_view className() const override { return "CapsuleButton"; }
    void layoutSubviews() override {
        // The base class lays out first, then the radius follows the current height: a capsule 36
        // points high gets 18.
        VTButton::layoutSubviews();
        layer()->cornerRadius = bounds().size.height / 2;
    }
};

}  // namespace

AgentMessageInterruptedView::AgentMessageInterruptedView(
    std::weak_ptr<BaseMessageOperationBar::Coordinator> vm)
    : vm_(std::move(vm)) {
    setupLayout();
}

// Both capsules share one tap handler and differ in their fill: the one in the row has a solid
// colour, the lone one is clear until pressed. The handler captures this, as the view holds the
// buttons.
std::shared_ptr<VTButton> AgentMessageInterruptedView::makeActionButton(bool inHorizontal) {
    auto button = std::make_shared<CapsuleButton>();
    button->setOnTap([this] { handleTap(); });
    button->layer()->borderWidth = 1;
    const auto normal = inHorizontal ? rowCapsule() : UIKit::UIColor();
    const auto pressed = inHorizontal ? rowCapsulePressed() : aloneCapsulePressed();
    button->setBackgroundColor(normal);
    // The second colour is what the button returns to after a press, so it has to match the
    // background set just above.
    button->stateChangeConfig = {VTButton::highlightBackground(pressed, normal),
                                 VTButton::StateChangeConfig::normal};
    return button;
}

void AgentMessageInterruptedView::setupLayout() {
    using namespace Layout;
    using UIKit::ViewFlexLayout;
    const bool rtl = interruptedRightToLeft();
    horizontalContainer_ = std::make_shared<VTButton>();
    horizontalContainer_->setBackgroundColor(interruptedRow());
    horizontalContainer_->layer()->cornerRadius = 16;
    horizontalContainer_->layer()->borderWidth = 1;
    horizontalContainer_->stateChangeConfig = {
        VTButton::highlightBackground(interruptedRowPressed(), interruptedRow()),
        VTButton::StateChangeConfig::animateTouchDown};
    // The whole row is a button with the same action as its capsule, so a tap beside the capsule
    // works too.
    horizontalContainer_->setOnTap([this] { handleTap(); });
    hMessageContainer_ = UIKit::UIView::make();
    // With interaction off, touches on the icon or the text pass through to the row button behind
    // them, which then shows its pressed colour and handles the tap.
    hMessageContainer_->setUserInteractionEnabled(false);
    // The asset is drawn in one dark stroke; as a template it takes the title colour of each style.
    auto warning = ImageAsset{"chat/message/warning", &resourceBundle()}.image();
    if (warning) warning = warning->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate);
    hWarningIcon_ = UIKit::UIImageView::make(warning);
    hWarningIcon_->setTintColor(capsuleTitle());
    hWarningIcon_->setContentMode(UIKit::UIViewContentMode::scaleAspectFit);
    hMessageLabel_ = multiline();
    hActionButton_ = makeActionButton(true);
    standaloneActionButton_ = makeActionButton(false);

    addSubview(standaloneActionButton_);
    addSubview(horizontalContainer_);
    ViewFlexLayout::of(*horizontalContainer_)
        .direction(rtl ? FlexDirection::rowReverse : FlexDirection::row)
        .alignItems(FlexAlign::center)
        .paddingStart(12)
        .paddingEnd(12)
        .paddingTop(12)
        .paddingBottom(12)
        .columnGap(4)
        .rowGap(12)
        .wrap(FlexWrap::wrap);
    // The huge grow factor lets the text take nearly all spare width while it shares a line with
    // the capsule, whose factor is 1. Of 100 spare points the text gets 99.999, so the capsule
    // stays at its natural width.
    ViewFlexLayout::of(*hMessageContainer_)
        .direction(rtl ? FlexDirection::rowReverse : FlexDirection::row)
        .paddingStart(2)
        .columnGap(6)
        .shrink(1)
        .grow(99999)
        .alignItems(FlexAlign::start);
    // The text uses a line height of 22, so a 16-point icon needs (22 - 16) / 2 = 3 points above
    // it to sit centred on the first line. Start alignment keeps it there when the text runs to
    // several lines.
    ViewFlexLayout::of(*hWarningIcon_).width(16).height(16).marginTop(3);
    ViewFlexLayout::of(*hMessageLabel_).grow(1).shrink(1);
    hMessageContainer_->addSubview(hWarningIcon_);
    hMessageContainer_->addSubview(hMessageLabel_);
    // Matters when the row wraps: alone on the second line, the capsule grows to the full width.
    ViewFlexLayout::of(*hActionButton_).grow(1);
    horizontalContainer_->addSubview(hMessageContainer_);
    horizontalContainer_->addSubview(hActionButton_);
    ViewFlexLayout::of(*this).direction(FlexDirection::column);
    ViewFlexLayout::of(*standaloneActionButton_).alignSelf(FlexAlign::start);
    // Both layouts start hidden; applyStyle shows one of them with the first config.
    setFlexShown(*standaloneActionButton_, false);
    setFlexShown(*horizontalContainer_, false);
    applyBorders();
}

// Layer borders take a resolved CGColor, which does not follow a theme change the way a dynamic
// UIColor does. themeDidChange therefore runs this again, and a new bordered layer has to be added
// here.
void AgentMessageInterruptedView::applyBorders() {
    horizontalContainer_->layer()->borderColor = themedCGColor(interruptedRowBorder());
    hActionButton_->layer()->borderColor = themedCGColor(rowCapsuleBorder());
    standaloneActionButton_->layer()->borderColor = themedCGColor(aloneCapsuleBorder());
}

void AgentMessageInterruptedView::configure(std::optional<Config> config) {
    if (!config) {
        // Forgetting the old config makes the next one count as new even if it is identical;
        // otherwise the equality check below would return before the view is unhidden.
        config_.reset();
        setHidden(true);
        return;
    }
    // Continuing has no framed row, so any text is dropped. This has to precede the comparison: a
    // continue config with text would otherwise differ from the stored, stripped one and be
    // applied anew on each call.
    if (config->action == Action::continue_) config->style = Style::normal();
    if (config == config_) return;
    config_ = config;
    setHidden(false);
    applyStyle(config->style);
    applyAction(config->action, config->style);
    UIKit::ViewFlexLayout::markDirty(*this);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

// Presence of the text decides, not its content: an empty string still selects the framed row.
// Each branch hides one layout and shows the other, so the two never appear together.
void AgentMessageInterruptedView::applyStyle(const Style& style) {
    if (style.message) {
        setFlexShown(*standaloneActionButton_, false);
        setFlexShown(*horizontalContainer_, true);
        const auto font = UIKit::UIFont::systemFont(14, UIKit::UIFontWeightMedium);
        auto attributes = fixedLineHeightAttributes(font, 22, UIKit::NSTextAlignment::natural,
                                                    hMessageLabel_->lineBreakMode());
        attributes.foregroundColor = interruptedText();
        hMessageLabel_->setFont(font);
        hMessageLabel_->setAttributedText(UIKit::NSAttributedString(*style.message, attributes));
        UIKit::ViewFlexLayout::markDirty(*hMessageLabel_);
    } else {
        setFlexShown(*horizontalContainer_, false);
        setFlexShown(*standaloneActionButton_, true);
    }
}

namespace {
constexpr UIKit::CGFloat continueSymbolSize = 16;
}  // namespace

// Both capsules get the spoken label, but only the one in the visible layout gets the title and
// the icon. configure calls this with the same style as applyStyle, which keeps the filled capsule
// and the shown one the same.
void AgentMessageInterruptedView::applyAction(Action action, const Style& style) {
    const bool isContinue = action == Action::continue_;
    const std::string title = Foundation::localizedString(isContinue ? "messageContinue" : "retry");
    hActionButton_->accessibilityLabel = title;
    standaloneActionButton_->accessibilityLabel = title;
    auto& button = style.message ? *hActionButton_ : *standaloneActionButton_;
    auto configuration = UIKit::UIButton::Configuration::plain();
    configuration.baseBackgroundColor = UIKit::UIColor();
    // The last inset is 12 instead of 16 when an icon trails the title. The vertical insets and
    // the title's line height of 24 add up to 6 + 24 + 6 = 36 points.
    configuration.contentInsets = {6, 16, 6, isContinue ? 12.0 : 16.0};
    if (isContinue) {
        auto image = ImageAsset{"chat/message/continue", &resourceBundle()}.image();
        // Drawn at symbol size 16, not at the asset's own 24 points.
        if (image && image->size().height > 0) {
            // Scales by height and keeps the proportions: an image of 30 by 24 gets the factor 2/3
            // and becomes 20 by 16. The check above also prevents a division by zero.
            const auto factor = continueSymbolSize / image->size().height;
            image = image->resized({image->size().width * factor, continueSymbolSize});
        }
        if (image) image = image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate);
        configuration.image = image;
        configuration.imagePlacement = UIKit::UIButton::Configuration::ImagePlacement::trailing;
        configuration.imagePadding = 6;
        const auto tint = interruptedText();
        // Gives the icon the muted text colour, while the title keeps the stronger capsule colour
        // set below.
        configuration.imageColorTransformer = [tint](const UIKit::UIColor&) { return tint; };
    }
    const auto font = UIKit::UIFont::systemFont(14);
    auto attributes = fixedLineHeightAttributes(font, 24, UIKit::NSTextAlignment::natural,
                                                UIKit::NSLineBreakMode::byTruncatingTail);
    attributes.foregroundColor = capsuleTitle();
    configuration.attributedTitle = UIKit::NSAttributedString(title, attributes);
    button.setConfiguration(configuration);
    // The configuration's clear background must not wipe the capsule's own fill inside the row.
    button.setBackgroundColor(style.message ? rowCapsule() : UIKit::UIColor());
    UIKit::ViewFlexLayout::markDirty(button);
}

// The list and the message are looked up at the moment of the tap. If the vm, the config, the list
// or the message is missing, the tap does nothing.
void AgentMessageInterruptedView::handleTap() {
    const auto vm = vm_.lock();
    if (!vm || !config_) return;
    const auto delegate = vm->delegate.lock();
    const auto message = vm->message.lock();
    if (!delegate || !message) return;
    if (config_->action == Action::continue_)
        delegate->continueMessage(message);
    else
        delegate->resumeMessage(message);
}
