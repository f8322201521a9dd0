/*
 * Lays out the chat page's top bar, with a button at either side of the title, and redraws it as
 * share mode, text size and window corners change. Construction goes through make, which runs
 * setupViews before bind because the subscriptions adjust constraints that setupViews creates. The
 * left button has two roles, and updateLeftButton is the one place that switches its look, while
 * leftTapped reads the mode at the moment of the tap. Size changes arrive by two routes: the text
 * scale through the view model, and corner widths through updateCornerInsets.
 */
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UILayoutGuide.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/foundation/ImageAssets.hpp"

using UIKit::CGFloat;

namespace {

// Template rendering makes the image take the button's tint colour; a missing image stays null.
UIKit::UIImagePtr topBarTemplate(const ImageAsset& asset) {
    const auto image = asset.image();
    return image ? image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate) : nullptr;
}

std::shared_ptr<VTButton::ScaledImageConfig> siderConfig() {
    // A 24-point image with 10 points on each side makes a 44-point button at scale 1.
    return std::make_shared<VTButton::ScaledImageConfig>(topBarTemplate(Asset::ChatTopBar::siderRegular()),
                                                         24, UIKit::UIEdgeInsets::all(10));
}

}  // namespace

SessionMessageTopBarUIKitView::SessionMessageTopBarUIKitView(SessionMessageTopBarSource source,
                                                             std::function<void()> onCreateSession,
                                                             std::function<void()> onOpenSider)
    : viewModel_(SessionMessageTopViewModel::make(std::move(source))),
      onCreateSession_(std::move(onCreateSession)),
      onOpenSider_(std::move(onOpenSider)),
      contentView_(UIKit::UIView::make()),
      rightPlaceholder_(UIKit::UIView::make()),
      headerControl_(SessionMessageHeaderButtonUIKitControl::make()) {}

std::shared_ptr<SessionMessageTopBarUIKitView> SessionMessageTopBarUIKitView::make(
    SessionMessageTopBarSource source, std::function<void()> onCreateSession,
    std::function<void()> onOpenSider) {
    // The button getters and bind call shared_from_this, which needs an owning shared_ptr, so the
    // setup cannot move into the constructor.
    auto bar = std::make_shared<SessionMessageTopBarUIKitView>(std::move(source), std::move(onCreateSession),
                                                               std::move(onOpenSider));
    bar->setupViews();
    bar->bind();
    return bar;
}

// Created once and kept, because updateLeftButton changes this object in place and does not apply
// a new one; it has to be the same object the button was given.
const std::shared_ptr<VTButton::ScaledImageConfig>& SessionMessageTopBarUIKitView::leftButtonConfig() {
    if (!leftButtonConfig_) leftButtonConfig_ = siderConfig();
    return leftButtonConfig_;
}

const std::shared_ptr<VTButton>& SessionMessageTopBarUIKitView::leftButton() {
    if (leftButton_) return leftButton_;
    leftButton_ = VTButton::make();
    leftButton_->apply(leftButtonConfig());
    leftButton_->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.4), VTButton::StateChangeConfig::animateTouchDown);
    // The bar owns the button and the button owns the tap closure, so a strong capture here would
    // form a cycle and leak the bar.
    const auto weak = std::weak_ptr<SessionMessageTopBarUIKitView>(
        std::static_pointer_cast<SessionMessageTopBarUIKitView>(shared_from_this()));
    leftButton_->setOnTap([weak] {
        if (const auto self = weak.lock()) self->leftTapped();
    });
    return leftButton_;
}

const std::shared_ptr<VTButton>& SessionMessageTopBarUIKitView::rightButton() {
    if (rightButton_) return rightButton_;
    rightButton_ = VTButton::make();
    // This config is not kept in a member, unlike the left one, because the right button is hidden
    // in share mode and not redrawn.
    rightButton_->apply(std::make_shared<VTButton::ScaledImageConfig>(
        topBarTemplate(Asset::ChatTopBar::chatNewRegular()), 24, UIKit::UIEdgeInsets::all(10)));
    rightButton_->stateChangeConfig =
        std::make_pair(VTButton::highlightAlpha(0.4), VTButton::StateChangeConfig::animateTouchDown);
    const auto weak = std::weak_ptr<SessionMessageTopBarUIKitView>(
        std::static_pointer_cast<SessionMessageTopBarUIKitView>(shared_from_this()));
    rightButton_->setOnTap([weak] {
        if (const auto self = weak.lock()) self->rightTapped();
    });
    return rightButton_;
}

void SessionMessageTopBarUIKitView::leftTapped() {
    // In share mode a tap ends the selection and returns, so the side panel does not open even
    // when no cancel callback is set.
    if (viewModel_->isInShareMode.wrappedValue()) {
        if (const auto& cancel = viewModel_->source().cancelShareSelection) cancel();
        return;
    }
    if (onOpenSider_) onOpenSider_();
}

void SessionMessageTopBarUIKitView::rightTapped() {
    // The button is hidden in share mode, but only after the change has been delivered through the
    // main executor; reading the mode directly covers a tap in between.
    if (viewModel_->isInShareMode.wrappedValue()) return;
    if (onCreateSession_) onCreateSession_();
}

void SessionMessageTopBarUIKitView::setupViews() {
    setBackgroundColor(Palette::backgroundPrimary());
    setTintColor(Palette::textPrimary());

    contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(contentView_);
    // The content starts below the safe area while the bar itself reaches its own top edge, so the
    // background colour also fills the inset.
    UIKit::NSLayoutConstraint::activate({
        contentView_->leadingAnchor().constraintEqualTo(leadingAnchor()),
        contentView_->trailingAnchor().constraintEqualTo(trailingAnchor()),
        contentView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
        contentView_->topAnchor().constraintEqualTo(safeAreaLayoutGuide().topAnchor()),
    });

    const auto& left = leftButton();
    const auto& right = rightButton();
    left->setTintColor(Palette::textPrimary());
    // At priority 1000 the buttons refuse to shrink horizontally, leaving a long title to give
    // way.
    left->setContentCompressionResistancePriority(1000, UIKit::UILayoutConstraintAxis::horizontal);
    right->setTintColor(Palette::textPrimary());
    right->accessibilityLabel = "sessionNewChatButton";
    right->setContentCompressionResistancePriority(1000, UIKit::UILayoutConstraintAxis::horizontal);
    rightPlaceholder_->setUserInteractionEnabled(false);
    rightPlaceholder_->setBackgroundColor(UIKit::UIColor::clear());

    // The views must share an ancestor before constraints between them are activated, so they are
    // all added first.
    for (const auto& view : std::initializer_list<std::shared_ptr<UIKit::UIView>>{left, headerControl_, right,
                                                                                  rightPlaceholder_}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView_->addSubview(view);
    }

    // The window has no corner controls of its own to keep clear of until a measurement says so:
    // every button sits 4 points in, plus the measured corner width.
    leftLeadingConstraint_ = left->leadingAnchor().constraintEqualTo(contentView_->leadingAnchor(), 4);
    // Trailing offsets are negative to move inwards. The edge constraints are kept in members so
    // that updateCornerInsets can change their constants later.
    rightTrailingConstraint_ = right->trailingAnchor().constraintEqualTo(contentView_->trailingAnchor(), -4);
    rightPlaceholderTrailingConstraint_ =
        rightPlaceholder_->trailingAnchor().constraintEqualTo(contentView_->trailingAnchor(), -4);
    rightPlaceholderWidthConstraint_ = rightPlaceholder_->widthAnchor().constraintEqualToConstant(44);
    UIKit::NSLayoutConstraint::activate({
        leftLeadingConstraint_,
        left->centerYAnchor().constraintEqualTo(contentView_->centerYAnchor()),
        rightTrailingConstraint_,
        right->centerYAnchor().constraintEqualTo(contentView_->centerYAnchor()),
        rightPlaceholderTrailingConstraint_,
        rightPlaceholder_->centerYAnchor().constraintEqualTo(contentView_->centerYAnchor()),
        rightPlaceholder_->heightAnchor().constraintEqualTo(right->heightAnchor()),
        rightPlaceholderWidthConstraint_,
    });

    // Centring has priority 500 and yields to the required 12-point gaps. In a 320-point bar with
    // 44-point buttons, the title may span 60 to 260; if the left button moves 70 points in, the
    // title must start at 130, and one wider than 60 points shifts right of centre.
    UIKit::NSLayoutConstraint::activate({
        headerControl_->centerXAnchor().constraintEqualTo(contentView_->centerXAnchor())->withPriority(500),
        headerControl_->centerYAnchor().constraintEqualTo(contentView_->centerYAnchor()),
        headerControl_->leadingAnchor().constraintGreaterThanOrEqualTo(left->trailingAnchor(), 12),
        headerControl_->trailingAnchor().constraintLessThanOrEqualTo(right->leadingAnchor(), -12),
    });

    // Draws the current mode at once, so the bar is right before any subscription delivers.
    updateLeftButton();
}

void SessionMessageTopBarUIKitView::bind() {
    headerControl_->bind(viewModel_->header(), viewModel_->fontScale.publisher());
    const auto weak = std::weak_ptr<SessionMessageTopBarUIKitView>(
        std::static_pointer_cast<SessionMessageTopBarUIKitView>(shared_from_this()));
    const auto& main = Concurrency::MainActor::executor();
    cancellables_.push_back(
        viewModel_->fontScale.publisher().removeDuplicates().receiveOn(main).sink([weak](CGFloat scale) {
            const auto self = weak.lock();
            if (!self) return;
            self->invalidateIntrinsicContentSize();
            // The image part grows with the text scale and the 20 points of padding do not: 44 at
            // scale 1, 56 at scale 1.5.
            self->rightPlaceholderWidthConstraint_->setConstant(24 * scale + 20);
            self->setNeedsLayout();
        }));
    cancellables_.push_back(
        viewModel_->isInShareMode.publisher().removeDuplicates().receiveOn(main).sink([weak](bool) {
            const auto self = weak.lock();
            if (!self) return;
            self->updateLeftButton();
            self->setNeedsLayout();
        }));
    // Needed beside the share-mode subscription, because generation can start and end while the
    // mode stays the same. Both redraw from the view model's current values, so their order of
    // arrival does not matter.
    cancellables_.push_back(
        viewModel_->isGeneratingShareContent.publisher().removeDuplicates().receiveOn(main).sink(
            [weak](bool) {
                if (const auto self = weak.lock()) self->updateLeftButton();
            }));
}

// Whatever one branch sets on the left button the other must set too, since the same button is
// reused and would otherwise carry the old mode's look over.
void SessionMessageTopBarUIKitView::updateLeftButton() {
    const auto& left = leftButton();
    if (viewModel_->isInShareMode.wrappedValue()) {
        const auto close = Asset::ChatTopBar::closeShare().image();
        // The close image is 44 points with no insets, which matches the 24 + 2 × 10 footprint of
        // the other mode at scale 1. Original rendering and the cleared tint keep its own colours.
        leftButtonConfig()->update(
            close ? close->withRenderingMode(UIKit::UIImageRenderingMode::alwaysOriginal) : nullptr, 44,
            UIKit::UIEdgeInsets{});
        left->setTintColor(std::nullopt);
        left->accessibilityLabel = "back";
        rightButton()->setHidden(true);
        rightPlaceholder_->setHidden(false);
        const bool generating = viewModel_->isGeneratingShareContent.wrappedValue();
        // While share content is being generated the selection cannot be cancelled from here; the
        // button is dimmed to show it.
        left->setEnabled(!generating);
        left->setAlpha(generating ? 0.4 : 1.0);
        return;
    }
    leftButtonConfig()->update(topBarTemplate(Asset::ChatTopBar::siderRegular()), 24,
                               UIKit::UIEdgeInsets::all(10));
    left->setTintColor(Palette::textPrimary());
    // Share mode may end while the button is still disabled and dimmed, so both are restored here.
    left->setEnabled(true);
    left->setAlpha(1.0);
    left->accessibilityLabel = "open_sidebar";
    rightButton()->setHidden(false);
    rightPlaceholder_->setHidden(true);
}

// Includes the top inset because the bar extends under it: at scale 1 with a 50-point inset the
// height is 44 + 8 + 50 = 102, and at scale 1.5 it is 124.
UIKit::CGSize SessionMessageTopBarUIKitView::intrinsicContentSize() const {
    return {UIKit::UIViewNoIntrinsicMetric,
            44 * viewModel_->fontScale.wrappedValue() + 8 + safeAreaInsets().top};
}

void SessionMessageTopBarUIKitView::safeAreaInsetsDidChange() {
    UIView::safeAreaInsetsDidChange();
    // The height depends on the top inset, so a cached size would be stale after this change.
    invalidateIntrinsicContentSize();
}

// Compares with the stored widths so that a repeated measurement costs no layout pass. A trailing
// width of 70 gives a constant of -74, set on both the right button and its placeholder so that
// the two stay aligned when share mode swaps them.
void SessionMessageTopBarUIKitView::updateCornerInsets(const CornerInsets& insets) {
    bool changed = false;
    if (insets.leading.width != cornerLeadingWidth_) {
        cornerLeadingWidth_ = insets.leading.width;
        if (leftLeadingConstraint_) leftLeadingConstraint_->setConstant(insets.leading.width + 4);
        changed = true;
    }
    if (insets.trailing.width != cornerTrailingWidth_) {
        cornerTrailingWidth_ = insets.trailing.width;
        if (rightTrailingConstraint_) rightTrailingConstraint_->setConstant(-(insets.trailing.width + 4));
        if (rightPlaceholderTrailingConstraint_)
            rightPlaceholderTrailingConstraint_->setConstant(-(insets.trailing.width + 4));
        changed = true;
    }
    if (changed) setNeedsLayout();
}
