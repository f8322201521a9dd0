/*
 * Builds the two share buttons and places them by hand, side by side or stacked. layoutSubviews()
 * compares the buttons' natural widths with the space it has and sets the direction, and
 * intrinsicContentSize() then reports the size for that direction. The two depend on each other: a
 * change of width or direction invalidates the intrinsic size, so the host's constraints can give
 * the view a new height. Taps go to the onCommitShare callback with the kind of share.
 */
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/ShareButtomView.hpp"

#include <limits>

#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Views/UIKit/KitImages.hpp"
#include "src/Views/UIKit/VTButtonBorderConfig.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

namespace {

// Passed to sizeThatFits() so that a button reports the height its title needs at a given width.
constexpr CGFloat unlimitedHeight = std::numeric_limits<CGFloat>::infinity();

// Lives just for the call to makeShareButton(), so it can hold the icon by reference.
struct ShareButtonLook {
    const char* titleKey;
    const ImageAsset& icon;
    UIColor tint;
    UIColor border;
    std::optional<UIColor> background;
};

// Shared by both buttons so they differ only in look and bindings. An empty loading or disable
// publisher leaves that behaviour unbound, and an empty background leaves the button's own.
std::shared_ptr<VTButton> makeShareButton(const ShareButtonLook& look, std::function<void()> onTap,
                                          std::optional<Combine::Publisher<bool>> loading,
                                          std::optional<Combine::Publisher<bool>> disable) {
    const std::string title = Foundation::localizedString(look.titleKey);
    auto config = std::make_shared<VTButton::IconTitleConfig>(title, look.tint,
                                                              UIFont::systemFont(17, UIFontWeightMedium), 0);
    config->image = std::make_pair(makeKitIcon(look.icon, {20, 20}, look.tint), CGSize{20, 20});
    config->iconPadding = 4;
    config->inset = UIEdgeInsets::all(12);
    config->hideLabelIfCompact = false;
    config->showLable = true;
    config->loadingColor = look.tint;
    config->loading = std::move(loading);
    config->disable = std::move(disable);
    auto button = VTButton::make();
    button->apply(config);
    button->apply(std::make_shared<VTButton::BorderConfig>(look.border));
    if (look.background) button->setBackgroundColor(*look.background);
    button->autoMaxCornerConfig = VTButton::AutoMaxCornerConfig{24};
    button->stateChangeConfig = std::make_pair(
        VTButton::onHighlightChange([](VTButton& b) { b.setAlpha(0.5); }, [](VTButton& b) { b.setAlpha(1); }),
        VTButton::StateChangeConfig::animateTouchDown);
    button->accessibilityLabel = title;
    button->setContentHuggingPriority(1000, UILayoutConstraintAxis::vertical);
    button->setOnTap(std::move(onTap));
    return button;
}

}  // namespace

ShareButtomView::ShareButtomView(const std::shared_ptr<MessageViewModel>& viewModel,
                                 std::function<void(ShareType)> onCommitShare) {
    // Each closure has its own copy of the callback and checks it, so an empty callback makes a
    // tap do nothing.
    shareImageButton = makeShareImageButton(viewModel, [onCommitShare] {
        if (onCommitShare) onCommitShare(ShareType::image);
    });
    shareLinkButton = makeShareLinkButton([onCommitShare] {
        if (onCommitShare) onCommitShare(ShareType::link);
    });
    addSubview(shareImageButton);
    addSubview(shareLinkButton);
}

std::shared_ptr<VTButton> ShareButtomView::makeShareImageButton(
    const std::shared_ptr<MessageViewModel>& viewModel, std::function<void()> onTap) {
    const UIColor blue = UIColor::dynamic(UIColor::fromHex(0x426EFE), UIColor::fromHex(0x507BF2));
    // Disabled while either job runs, so a link being generated also blocks a new image. The
    // loading look follows the snapshot alone.
    const auto disable =
        viewModel->isTakingSnapshot.publisher()
            .combineLatest(viewModel->isGeneratingShareLink.publisher())
            .map([](const std::pair<bool, bool>& busy) { return busy.first || busy.second; });
    return makeShareButton(
        {"shareCreateImage", Asset::ChatBottomBar::shareButton(), UIColor::white(), blue, blue},
        std::move(onTap), viewModel->isTakingSnapshot.publisher(), disable);
}

std::shared_ptr<VTButton> ShareButtomView::makeShareLinkButton(std::function<void()> onTap) {
    const UIColor tint = UIColor::dynamic(UIColor::fromHex(0x0F0F0F), UIColor::fromHex(0xF8F8F8));
    const UIColor border = UIColor::dynamic(UIColor::fromHex(0xE5E5E5), UIColor::fromHex(0x474849));
    return makeShareButton({"shareCreateLink", Asset::ChatBottomBar::shareLink(), tint, border, std::nullopt},
                           std::move(onTap), std::nullopt, std::nullopt);
}

void ShareButtomView::setDirection(Direction direction) {
    // layoutSubviews() calls this on each pass; without the check every pass would invalidate the
    // size again and could ask for yet another layout.
    if (direction == direction_) return;
    direction_ = direction;
    invalidateIntrinsicContentSize();
}

void ShareButtomView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGFloat width = bounds().width();
    // In the stacked form the titles may wrap, so the height depends on the width and the old
    // intrinsic size is stale once the width changes.
    if (width != lastWidth_) {
        lastWidth_ = width;
        invalidateIntrinsicContentSize();
    }
    const CGFloat a = shareImageButton->intrinsicContentSize().width;
    const CGFloat b = shareLinkButton->intrinsicContentSize().width;
    // The wider button decides, since both get the same half. At width 350 each half is (350 - 10)
    // / 2 = 170, so a button that needs 180 makes the pair stack.
    if (std::max(a, b) > (width - 10) / 2) {
        setDirection(Direction::vertical);
        layoutVertically();
        return;
    }
    setDirection(Direction::horizontal);
    const CGFloat half = (width - 10) / 2;
    // At width 350 the link button covers 0 to 170 and the image button 180 to 350.
    shareLinkButton->setFrame({0, 0, half, bounds().height()});
    shareImageButton->setFrame({half + 10, 0, half, bounds().height()});
}

// The link button goes on top, and each is at least 50 high. If both need less, the image button
// starts at 60 and the pair ends at 110.
void ShareButtomView::layoutVertically() {
    const CGFloat width = bounds().width();
    const CGFloat linkHeight =
        std::max<CGFloat>(shareLinkButton->sizeThatFits({width, unlimitedHeight}).height, 50);
    shareLinkButton->setFrame({0, 0, width, linkHeight});
    const CGFloat imageHeight =
        std::max<CGFloat>(shareImageButton->sizeThatFits({width, unlimitedHeight}).height, 50);
    shareImageButton->setFrame({0, linkHeight + 10, width, imageHeight});
}

// Must use the same gap of 10 and minimum of 50 as layoutVertically(), or the stacked buttons
// would not fit the height the host gives. Two short titles stacked give 50 + 10 + 50 = 110.
CGSize ShareButtomView::intrinsicContentSize() const {
    if (direction_ == Direction::horizontal) {
        const CGSize image = shareImageButton->intrinsicContentSize();
        const CGSize link = shareLinkButton->intrinsicContentSize();
        return {image.width + 10 + link.width, std::max(image.height, link.height)};
    }
    const CGFloat width = bounds().width();
    const CGSize image = shareImageButton->sizeThatFits({width, unlimitedHeight});
    const CGSize link = shareLinkButton->sizeThatFits({width, unlimitedHeight});
    return {std::max(image.width, link.width),
            std::max<CGFloat>(image.height, 50) + 10 + std::max<CGFloat>(link.height, 50)};
}
