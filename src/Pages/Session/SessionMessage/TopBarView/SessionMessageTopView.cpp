/*
 * Builds a row of leading button, title and trailing element and places it with computed frames.
 * The constructor creates the buttons and the placeholder; bind, run by make, adds the title, the
 * taps and the model subscriptions. A change of text scale, share mode or share generation goes
 * through render, which sets the buttons' state and asks for layout. layoutSubviews then positions
 * the row, and the container width it stores, together with the width the title reports, decides
 * through isOffCenter whether the title may stay centred. A flip of that decision asks for another
 * layout pass.
 */
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopView.hpp"

#include <algorithm>

#include "platform/foundation/Bundle.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTButtonScaledImageConfig.hpp"
#include "src/foundation/ImageAssets.hpp"

using UIKit::CGFloat;

namespace {

constexpr CGFloat kTopViewPadding = 4;
// Spacers take no spacing of their own: the minimum lengths are the whole gap.
constexpr CGFloat kTopViewSpacing = 0;
constexpr CGFloat kTopViewSpacerMinimum = 12;

UIKit::UIImagePtr topViewImage(const ImageAsset& asset, UIKit::UIImageRenderingMode mode) {
    const auto image = asset.image();
    return image ? image->withRenderingMode(mode) : nullptr;
}

}  // namespace

// The leading button's config is kept as a member because render changes it in place when share
// mode toggles; the trailing button's icon stays the same, so its config is handed over without
// being kept.
SessionMessageTopView::SessionMessageTopView(SessionMessageTopBarSource source,
                                             std::function<void()> onCreateSession,
                                             std::function<void()> onOpenSider,
                                             std::function<void(UIKit::CGSize)> onSizeChanged)
    : viewModel_(SessionMessageTopViewModel::make(std::move(source))),
      onCreateSession_(std::move(onCreateSession)),
      onOpenSider_(std::move(onOpenSider)),
      onSizeChanged_(std::move(onSizeChanged)),
      leadingButton_(VTButton::make()),
      leadingConfig_(std::make_shared<VTButton::ScaledImageConfig>(
          topViewImage(Asset::ChatTopBar::siderRegular(), UIKit::UIImageRenderingMode::alwaysTemplate), 24,
          UIKit::UIEdgeInsets::all(10))),
      trailingButton_(VTButton::make()),
      trailingPlaceholder_(UIKit::UIView::make()) {
    setBackgroundColor(Palette::backgroundPrimary());
    setTintColor(Palette::textPrimary());
    leadingButton_->apply(leadingConfig_);
    trailingButton_->apply(std::make_shared<VTButton::ScaledImageConfig>(
        topViewImage(Asset::ChatTopBar::chatNewRegular(), UIKit::UIImageRenderingMode::alwaysTemplate), 24,
        UIKit::UIEdgeInsets::all(10)));
    trailingButton_->accessibilityLabel = Foundation::localizedString("sessionNewChatButton");
    trailingPlaceholder_->setUserInteractionEnabled(false);
    addSubview(leadingButton_);
    addSubview(trailingButton_);
    addSubview(trailingPlaceholder_);
}

std::shared_ptr<SessionMessageTopView> SessionMessageTopView::make(
    SessionMessageTopBarSource source, std::function<void()> onCreateSession,
    std::function<void()> onOpenSider, std::function<void(UIKit::CGSize)> onSizeChanged) {
    // bind calls shared_from_this, which throws until a shared_ptr owns the view, so it can't run
    // in the constructor. A view built without make has no title, taps or subscriptions.
    auto view = std::make_shared<SessionMessageTopView>(std::move(source), std::move(onCreateSession),
                                                        std::move(onOpenSider), std::move(onSizeChanged));
    view->bind();
    return view;
}

void SessionMessageTopView::bind() {
    const auto weak = std::weak_ptr<SessionMessageTopView>(
        std::static_pointer_cast<SessionMessageTopView>(shared_from_this()));
    // The closures here hold the view weakly: the view owns the title, the buttons and the
    // subscriptions, so a strong capture stored in one of them would form a cycle. An unchanged
    // title width is dropped before it can reach the layout decision.
    header_ = HeaderButtonView::make(
        viewModel_->header(),
        [weak](CGFloat width) {
            const auto self = weak.lock();
            if (!self || self->titleWidth_ == width) return;
            self->titleWidth_ = width;
            self->updateOffCenterLayout();
        },
        viewModel_->fontScale.wrappedValue());
    addSubview(header_);

    leadingButton_->setOnTap([weak] {
        const auto self = weak.lock();
        if (!self) return;
        // The mode is read at the tap, so one handler serves both icons. In share mode an empty
        // cancel callback makes the tap do nothing; it doesn't fall back to opening the sidebar.
        if (self->viewModel_->isInShareMode.wrappedValue()) {
            if (const auto& cancel = self->viewModel_->source().cancelShareSelection) cancel();
        } else if (self->onOpenSider_) {
            self->onOpenSider_();
        }
    });
    trailingButton_->setOnTap([weak] {
        const auto self = weak.lock();
        if (self && self->onCreateSession_) self->onCreateSession_();
    });

    // The emitted value is ignored and render reads the model itself, which lets one generic
    // closure serve a number and two flags.
    const auto rerender = [weak](const auto&) {
        if (const auto self = weak.lock()) self->render();
    };
    cancellables_.push_back(viewModel_->fontScale.publisher().sink(rerender));
    cancellables_.push_back(viewModel_->isInShareMode.publisher().sink(rerender));
    cancellables_.push_back(viewModel_->isGeneratingShareContent.publisher().sink(rerender));
}

// Both branches set the same properties, apart from the generating state, so no icon, dimming or
// hidden flag is left over from the other mode. A property added to one branch needs its
// counterpart in the other.
void SessionMessageTopView::render() {
    const CGFloat scale = viewModel_->fontScale.wrappedValue();
    if (header_) header_->setFontScale(scale);
    if (viewModel_->isInShareMode.wrappedValue()) {
        leadingConfig_->update(
            topViewImage(Asset::ChatTopBar::closeShare(), UIKit::UIImageRenderingMode::alwaysOriginal), 44,
            UIKit::UIEdgeInsets{});
        leadingButton_->accessibilityLabel.clear();
        const bool generating = viewModel_->isGeneratingShareContent.wrappedValue();
        leadingButton_->setEnabled(!generating);
        leadingButton_->setAlpha(generating ? 0.4 : 1.0);
        trailingButton_->setHidden(true);
        trailingPlaceholder_->setHidden(false);
    } else {
        leadingConfig_->update(
            topViewImage(Asset::ChatTopBar::siderRegular(), UIKit::UIImageRenderingMode::alwaysTemplate), 24,
            UIKit::UIEdgeInsets::all(10));
        leadingButton_->accessibilityLabel = Foundation::localizedString("open_sidebar");
        // Share mode can end while the button is still disabled and dimmed for generation, so both
        // are reset here.
        leadingButton_->setEnabled(true);
        leadingButton_->setAlpha(1.0);
        trailingButton_->setHidden(false);
        trailingPlaceholder_->setHidden(true);
    }
    // Scale and mode both enter rowHeight, so the size offered to the parent has to be refreshed
    // along with the frames.
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

// Half the free width is the gap beside a centred title; the subtracted part is the leading
// button, the inset and the padding of 4. With width 375, scale 1 and no inset, a title of 200
// leaves 87.5 - 48 = 39.5 and stays centred, while one of 255 leaves 60 - 48 = 12 and counts as
// off-centre.
bool SessionMessageTopView::isOffCenter(CGFloat containerWidth, CGFloat titleWidth, CGFloat fontScale,
                                        CGFloat windowControlInset) {
    return (containerWidth - titleWidth) * 0.5 - (fontScale * 24 + 20 + (windowControlInset + 4)) <= 12;
}

void SessionMessageTopView::updateOffCenterLayout() {
    const bool offCenter =
        isOffCenter(containerWidth_, titleWidth_, viewModel_->fontScale.wrappedValue(), windowControlInset_);
    // Only a flip asks for layout. layoutSubviews calls this method too, so an unconditional
    // request would schedule pass after pass.
    if (offCenter == offCenterLayout_) return;
    offCenterLayout_ = offCenter;
    setNeedsLayout();
}

CGFloat SessionMessageTopView::rowHeight() const {
    const CGFloat scale = viewModel_->fontScale.wrappedValue();
    // The sidebar and new-chat images are 24 × scale with 10 around; the close-share image is 44 × scale.
    const CGFloat leading = viewModel_->isInShareMode.wrappedValue() ? 44 * scale : 24 * scale + 20;
    const CGFloat title = header_ ? header_->intrinsicContentSize().height : 0;
    // The middle term is the trailing element's height and matters in share mode below scale 1: at
    // 0.8 the close image is 35.2 but the trailing side 39.2. At 1.5 the close image leads with 66
    // against 56. Before bind the title counts as 0.
    return std::max({leading, 24 * scale + 20, title});
}

UIKit::CGSize SessionMessageTopView::intrinsicContentSize() const {
    // The parent decides the width. A row of 44 under a top inset of 20 gives 44 + 8 + 20 = 72.
    return {UIKit::UIViewNoIntrinsicMetric, rowHeight() + 2 * kTopViewPadding + safeAreaInsets().top};
}

void SessionMessageTopView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGFloat scale = viewModel_->fontScale.wrappedValue();
    const CGFloat top = safeAreaInsets().top + kTopViewPadding;
    const CGFloat height = rowHeight();
    // The window inset is applied once, either here or as the shift below, so the button's x is 4
    // plus the inset both ways. Only this padding feeds middleStart, so the title gives way to the
    // inset just in the off-centre layout.
    const CGFloat leadingPadding = kTopViewPadding + (offCenterLayout_ ? windowControlInset_ : 0);
    const CGFloat width = bounds().width();

    const auto leading = leadingButton_->intrinsicContentSize();
    // The shift is drawn only: the row keeps its place.
    const CGFloat shift = offCenterLayout_ ? 0 : windowControlInset_;
    leadingButton_->setFrame(
        {leadingPadding + shift, top + (height - leading.height) / 2, leading.width, leading.height});

    const CGFloat trailingWidth = 24 * scale + 20;
    const auto trailing = trailingButton_->intrinsicContentSize();
    trailingButton_->setFrame({width - kTopViewPadding - trailing.width, top + (height - trailing.height) / 2,
                               trailing.width, trailing.height});
    trailingPlaceholder_->setFrame({width - kTopViewPadding - trailingWidth,
                                    top + (height - trailing.height) / 2, trailingWidth, trailing.height});

    // With width 375, scale 1, no inset and buttons 44 wide, the middle runs from 4 + 44 + 12 = 60
    // to 375 - 4 - 44 - 12 = 315. The title's frame takes all 255 points of it, and a bar too
    // narrow for both sides gives 0, not a negative width.
    const CGFloat middleStart = leadingPadding + leading.width + kTopViewSpacing + kTopViewSpacerMinimum;
    const CGFloat trailingEdge = width - kTopViewPadding - std::max(trailing.width, trailingWidth);
    const CGFloat middleEnd = trailingEdge - kTopViewSpacing - kTopViewSpacerMinimum;
    if (header_) {
        // Spacers on both sides share the room: the title sits in the middle of what is left.
        const CGFloat room = std::max<CGFloat>(0, middleEnd - middleStart);
        const CGFloat titleHeight = header_->intrinsicContentSize().height;
        header_->setFrame({middleStart, top + (height - titleHeight) / 2, room, titleHeight});
        header_->layoutIfNeeded();
    }

    // The padded bar's width, then the whole bar with the part under the status bar.
    if (containerWidth_ != width) {
        // Stored first because updateOffCenterLayout reads it. A title width of 200 reported
        // before the first layout meets a container width of 0 and counts as off-centre; this
        // check with the real width puts that right. The next pass finds the width unchanged, so
        // the cycle ends.
        containerWidth_ = width;
        updateOffCenterLayout();
    }
    if (reportedSize_.width != bounds().width() || reportedSize_.height != bounds().height()) {
        // The size is recorded before the callback, so a layout started from inside it doesn't
        // report the same size again. The initial -1 by -1 makes even an empty first layout
        // report.
        reportedSize_ = bounds().size;
        if (onSizeChanged_) onSizeChanged_(reportedSize_);
    }
}
