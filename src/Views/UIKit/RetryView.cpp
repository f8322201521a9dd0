/*
 * Builds the load-failure view: it configures a message label and a retry button, then stacks them
 * vertically. The caller gets the finished stack, and the button holds the retry callback.
 */
#include "src/Views/UIKit/RetryView.hpp"

#include <limits>

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Views/UIKit/KitImages.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

std::shared_ptr<AutoStackLayout> makeRetryView(const std::string& message, std::function<void()> onRetry) {
    auto stack = AutoStackLayout::make(AutoStackLayout::Direction::vertical);

    auto label = UILabel::make();
    label->setFont(UIFont::systemFont(15));
    label->setText(message);
    label->setTextAlignment(NSTextAlignment::center);
    label->setTextColor(Palette::textSecondary());
    // Zero lines means no limit, so a long message wraps instead of being cut.
    label->setNumberOfLines(0);

    const auto font = UIFont::systemFont(15, UIFontWeightMedium);
    auto config = std::make_shared<VTButton::IconTitleConfig>(Foundation::localizedString("retryButton"),
                                                              Palette::textPrimary(), font);
    auto icon = makeKitIcon(Asset::ChatMessage::regenerateAction(), {20, 20}, Palette::textPrimary());
    // The 20-point size is given both to the icon and to the pair beside it; change them together.
    config->image = std::make_pair(icon, CGSize{20, 20});
    config->lb()->setNumberOfLines(1);
    // Priority 1000 is a required constraint, so the one-line title is not squeezed horizontally.
    config->lb()->setContentCompressionResistancePriority(1000, UILayoutConstraintAxis::horizontal);
    config->inset = UIEdgeInsets::all(12);
    config->iconPadding = 4;

    auto button = VTButton::make();
    button->apply(config);
    button->apply(std::make_shared<VTButton::BorderConfig>(Palette::fillButtonSecondary()));
    // An infinite maximum puts no cap on the automatic corner radius, which gives the capsule
    // shape at any button height.
    button->autoMaxCornerConfig = VTButton::AutoMaxCornerConfig{std::numeric_limits<CGFloat>::infinity()};
    button->setOnTap(std::move(onRetry));

    // The order of the chain matters, because the calls on the last subview act on the one just
    // added: the 16-point inset applies to the label and the pin to the end applies to the button.
    stack->addStackSubview(label, AutoStackLayout::Alignment::center())
        .insetLastSubviewAcrossAxis(16)
        .addPadding(16)
        .addStackSubview(button, AutoStackLayout::Alignment::center())
        .pinLastSubviewToEnd();
    return stack;
}
