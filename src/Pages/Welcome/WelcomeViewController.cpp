/*
 * Builds a full-screen introduction page and hands control back through a callback when its button
 * is tapped. The constructor makes the stack and the image view; loading the view fills the stack
 * from top to bottom, adds the button and ties the stack to the safe area. Each appearance hides
 * the navigation bar. The button's handler and the page share one flag, which lets the callback
 * run at most once for each page object.
 */
#include "src/Pages/Welcome/WelcomeViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "src/events/VTEvent.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/UILabelExtensions.hpp"

#include <limits>

namespace {

// Looks up `key` in the localized strings and returns a left-aligned label without a line limit.
// It sets no width: the caller's inset in the stack does that, and the text wraps within it.
std::shared_ptr<UIKit::UILabel> welcomeText(const std::string& key, const UIKit::UIFontPtr& font,
                                            UIKit::CGFloat lineHeight, const UIKit::UIColor& color) {
    auto label = UIKit::UILabel::make();
    label->setNumberOfLines(0);
    setText(*label, Foundation::localizedString(key), color, font, lineHeight, UIKit::NSTextAlignment::left);
    // Long texts take more lines; they are never squeezed.
    label->setContentCompressionResistancePriority(1000, UIKit::UILayoutConstraintAxis::vertical);
    return label;
}

}  // namespace

// The stack and image view exist from here on, but `startButton_` stays null until `viewDidLoad`.
WelcomeViewController::WelcomeViewController(std::function<void()> onBegin)
    : onBegin_(std::move(onBegin)),
      stack_(AutoStackLayout::make(AutoStackLayout::Direction::vertical)),
      imageView_(UIKit::UIImageView::make(Asset::TopLevel::appIcon().image())) {
    imageView_->setContentMode(UIKit::UIViewContentMode::scaleAspectFit);
}

void WelcomeViewController::viewDidLoad() {
    BaseLoginViewController::viewDidLoad();
    // Reported on load rather than on appearance, so coming back to the same loaded page does not
    // count again.
    VTEvent::trackPageShow(VTEvent::Properties::PageName::welcome);

    const auto titleFont = UIKit::UIFont::systemFont(32, UIKit::UIFontWeightSemibold);
    const auto sectionTitleFont = UIKit::UIFont::systemFont(17, UIKit::UIFontWeightSemibold);
    const auto sectionFont = UIKit::UIFont::systemFont(17);
    auto& stack = *stack_;
    // The `LastSubview` calls act on the view added just before them, so each must stay directly
    // behind its `addStackSubview`. The image's start offset of 32 equals the inset of the texts,
    // which lines up their leading edges.
    stack.addPadding(64)
        .addStackSubview(imageView_, AutoStackLayout::Alignment::start(32))
        .setLastSubviewSize({56, 42.5});
    stack.addPadding(32)
        .addStackSubview(welcomeText("chatWelcomeTitle", titleFont, 45, Palette::textPrimary()))
        .insetLastSubviewAcrossAxis(32);
    stack.addPadding(32)
        .addStackSubview(welcomeText("chatWelcomeInfo1Title", sectionTitleFont, 25, Palette::textPrimary()))
        .insetLastSubviewAcrossAxis(32);
    stack.addPadding(4)
        .addStackSubview(welcomeText("chatWelcomeInfo1Content", sectionFont, 25, Palette::textSecondary()))
        .insetLastSubviewAcrossAxis(32);
    stack.addPadding(28)
        .addStackSubview(welcomeText("chatWelcomeInfo2Title", sectionTitleFont, 25, Palette::textPrimary()))
        .insetLastSubviewAcrossAxis(32);
    stack.addPadding(4)
        .addStackSubview(welcomeText("chatWelcomeInfo2Content", sectionFont, 25, Palette::textSecondary()))
        .insetLastSubviewAcrossAxis(32);
    stack.addSpacer();
    // Made here and not in the constructor, because `makeStartButton` calls `shared_from_this()`,
    // which needs a `shared_ptr` that already owns the page.
    startButton_ = makeStartButton();
    stack.addStackSubview(startButton_).insetLastSubviewAcrossAxis(32).setLastSubviewMinHeight(50);
    stack.addPadding(16).pinLastSubviewToEnd();

    auto& container = *containerView();
    // The stack must be in the container before the constraints below are activated, since they
    // need a common ancestor.
    container.addSubview(stack_);
    // Otherwise the autoresizing mask would add constraints of its own that conflict with the four
    // anchors.
    stack_->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto& safe = container.safeAreaLayoutGuide();
    UIKit::NSLayoutConstraint::activate({
        stack_->topAnchor().constraintEqualTo(safe.topAnchor()),
        stack_->leadingAnchor().constraintEqualTo(safe.leadingAnchor()),
        stack_->trailingAnchor().constraintEqualTo(safe.trailingAnchor()),
        stack_->bottomAnchor().constraintEqualTo(safe.bottomAnchor()),
    });
}

void WelcomeViewController::viewWillAppear(bool animated) {
    BaseLoginViewController::viewWillAppear(animated);
    // Null when the page is shown outside a navigation controller; then there is no bar to hide.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

std::shared_ptr<VTButton> WelcomeViewController::makeStartButton() {
    auto button = VTButton::make();
    const std::string title = Foundation::localizedString("startChat");
    auto config = std::make_shared<VTButton::IconTitleConfig>(
        title, UIKit::UIColor::white(), UIKit::UIFont::systemFont(17, UIKit::UIFontWeightMedium), 1);
    button->apply(config);
    button->apply(std::make_shared<VTButton::BorderConfig>(Palette::buttonPrimaryBackground()));
    button->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.7), VTButton::StateChangeConfig::normal);
    button->setBackgroundColor(Palette::buttonPrimaryBackground());
    button->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<UIKit::CGFloat>::infinity()};
    button->accessibilityLabel = title;
    // The page owns the button and the button keeps the handler, so a strong capture would form a
    // cycle and neither would be freed.
    const std::weak_ptr<WelcomeViewController> weak =
        std::static_pointer_cast<WelcomeViewController>(shared_from_this());
    button->setOnTap([weak] {
        const auto self = weak.lock();
        // Once per page: a second quick tap finds it started.
        if (!self || self->started_) return;
        // Set before the callback, so a tap handled while it runs is already refused. The local
        // `self` keeps the page alive even if the callback removes it from the screen.
        self->started_ = true;
        if (self->onBegin_) self->onBegin_();
    });
    return button;
}
