/*
 * Builds the confirmation sheet, lays it out in two shapes and runs the request that turns the
 * picked messages into a share. layout() picks place and size from the container, apply() stores
 * the place, and viewDidLayoutSubviews() sets the frames by it. contentHeight() adds up the same
 * vertical distances as viewDidLayoutSubviews(), so the two have to change together.
 * createShareLink() shares the model's isGeneratingShareLink flag with the button's loading and
 * disabled states. However the sheet closes, viewDidDisappear() tells the owner whether it closed
 * itself after a success.
 */
#include "src/Pages/Share/ShareLinkConfirmViewController.hpp"

#include <algorithm>
#include <cmath>

#include "platform/concurrency/Task.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIFont.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Share/SharingSheetShadows.hpp"
#include "src/Views/UIKit/VTButtonTitleConfig.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/events/VTEvent.hpp"
#include "src/events/VTEventShare.hpp"
#include "src/foundation/TapGesture.hpp"
#include "src/foundation/UILabelExtensions.hpp"
#include "src/network/Api.hpp"
#include "src/network/UnexpectedBizCodeToast.hpp"

using namespace UIKit;

namespace {

// These heights feed both contentHeight() and viewDidLayoutSubviews(); a number changed in only
// one of the two would cut off the button or leave a gap below it.
constexpr CGFloat confirmDragIndicatorTop = 6;
constexpr CGFloat confirmDragIndicatorHeight = 5;
constexpr CGFloat confirmHeaderHeight = 56;
constexpr CGFloat confirmButtonHeight = 48;

UIColor confirmDescriptionColor() {
    return UIColor::fromHex(0x8E9094);
}
UIColor confirmCardBackground() {
    return UIColor::dynamic(UIColor::fromHex(0xF8F8F8), UIColor::fromHex(0x1E1E1E));
}

// The text colour is added after the fixed line height attributes are made, since those carry only
// font, line height, alignment and truncation from here.
NSAttributedString confirmLineText(const char* key, const UIFontPtr& font, CGFloat lineHeight,
                                   const UIColor& color) {
    auto attributes = fixedLineHeightAttributes(font, lineHeight, NSTextAlignment::center,
                                                NSLineBreakMode::byTruncatingTail);
    attributes.foregroundColor = color;
    return NSAttributedString(Foundation::localizedString(key), attributes);
}

}  // namespace

ShareLinkConfirmViewController::ShareLinkConfirmViewController(
    std::string sessionId, std::vector<AppModels::MessageId> messageIds,
    std::shared_ptr<MessageViewModel> viewModel, std::function<void(bool)> onDismiss,
    std::function<void()> onBeforeAutoDismiss, std::function<void(const std::string&)> onCreated)
    : sessionId_(std::move(sessionId)),
      messageIds_(std::move(messageIds)),
      viewModel_(std::move(viewModel)),
      onDismiss_(std::move(onDismiss)),
      onBeforeAutoDismiss_(std::move(onBeforeAutoDismiss)),
      onCreated_(std::move(onCreated)),
      shadowView1_(SharingSheet::makeNearShadow()),
      shadowView2_(SharingSheet::makeFarShadow()),
      // From system 26 the sheet keeps the filled circle, on the floating fill.
      closeButton_(navigationButtonsHaveNewLook()
                       ? std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle::backgroundFloating, true)
                       : std::make_shared<VTNavigationBarCloseView>(VTNavigationBarButtonStyle::fillTertiary, false)) {
    // UIKit asks a delegate for its own presentation controller only under the custom style, so
    // these two assignments belong together.
    modalPresentationStyle = UIModalPresentationStyle::custom;
    transitioningDelegate = transitionDelegate_;

    // The title stops at two lines of 28 points and is cut at its tail beyond that, while the
    // description may grow without limit; measuredHeight() makes the sheet grow with both.
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setAttributedText(confirmLineText(
        "shareCreateTitle", UIFont::systemFont(20, UIFontWeightMedium), 28, SharingSheet::titleColor()));
    descriptionLabel_->setNumberOfLines(0);
    descriptionLabel_->setAttributedText(
        confirmLineText("shareCreateDescription", UIFont::systemFont(16), 24, confirmDescriptionColor()));

    NSAttributes buttonAttributes;
    buttonAttributes.font = UIFont::systemFont(17, UIFontWeightMedium);
    buttonAttributes.foregroundColor = UIColor::white();
    auto title = std::make_shared<VTButton::TitleConfig>(
        NSAttributedString(Foundation::localizedString("shareCreateButton"), buttonAttributes));
    // Without a model there is nothing to observe, so the button keeps its plain state and
    // createShareLink() returns early.
    if (viewModel_) {
        title->loading = viewModel_->isGeneratingShareLink.publisher();
        // Either kind of work disables the button, but only link creation shows the spinner: a
        // running snapshot gives (true, false), hence disabled without loading.
        title->disable =
            viewModel_->isTakingSnapshot.publisher()
                .combineLatest(viewModel_->isGeneratingShareLink.publisher())
                .map([](const std::pair<bool, bool>& busy) { return busy.first || busy.second; });
    }
    title->loadingColor = UIColor::white();
    createButton_->apply(title);
    createButton_->setBackgroundColor(createButtonColor());
    // An infinite limit leaves the corner radius uncapped, so the button's ends can be fully round
    // at its height.
    createButton_->autoMaxCornerConfig =
        VTButton::AutoMaxCornerConfig{std::numeric_limits<CGFloat>::infinity()};
    createButton_->accessibilityLabel = Foundation::localizedString("shareCreateButton");
}

UIColor ShareLinkConfirmViewController::createButtonColor() {
    return UIColor::dynamic(UIColor::fromHex(0x426EFE), UIColor::fromHex(0x507BF2));
}

void ShareLinkConfirmViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto& root = *view();
    root.addSubview(shadowView1_);
    root.addSubview(shadowView2_);
    // The far shadow's view doubles as the card's fill. It is added after the near one and so lies
    // over it, with the content above both.
    shadowView2_->setBackgroundColor(confirmCardBackground());
    root.addSubview(contentView_);
    root.addSubview(headerView_);
    root.addSubview(dragIndicator_);
    headerView_->addSubview(closeButton_);
    // The button sizes itself; it stands 13 points inside the header's trailing edge.
    UIKit::NSLayoutConstraint::activate({
        closeButton_->centerYAnchor().constraintEqualTo(headerView_->centerYAnchor()),
        closeButton_->trailingAnchor().constraintEqualTo(headerView_->trailingAnchor(), -13),
    });
    contentView_->addSubview(icon_);
    contentView_->addSubview(titleLabel_);
    contentView_->addSubview(descriptionLabel_);
    contentView_->addSubview(createButton_);
    // The controller owns these views, and the views own their tap closures; a strong reference
    // here would form a cycle and keep the sheet alive after closing.
    const std::weak_ptr<UIViewController> weak = weak_from_this();
    // Closing by this button leaves isAutoDismiss_ false, so the owner can tell it from the
    // closing after a success.
    addTapGesture(*closeButton_, [weak] {
        if (const auto self = weak.lock()) self->dismiss(true);
    });
    createButton_->setOnTap([weak] {
        if (const auto self = std::static_pointer_cast<ShareLinkConfirmViewController>(weak.lock()))
            self->createShareLink();
    });
    root.layer()->cornerRadius = 24;
    dragIndicator_->layer()->cornerRadius = 2.5;
    dragIndicator_->setBackgroundColor(SharingSheet::dragIndicatorColor());
}

void ShareLinkConfirmViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    const auto b = view()->bounds();
    const CGFloat w = b.width();
    // position_ holds what apply() stored last; before the first apply() it is the bottom sheet's
    // value.
    const bool centered = position_ == FlexiblePresentedLayoutPosition::containerCenter;
    shadowView1_->setFrame(b);
    shadowView2_->setFrame(b);
    contentView_->setFrame(b);
    const CGFloat headerHeight = centered ? confirmHeaderHeight : 0;
    headerView_->setFrame({0, 0, w, headerHeight});
    dragIndicator_->setFrame({(w - 36) / 2, confirmDragIndicatorTop, 36, confirmDragIndicatorHeight});
    const CGFloat inset = centered ? 32 : 24;
    // The inset must match the one in contentHeight(), or the text would wrap differently from
    // what was measured. The clamp keeps the width from going negative before the view has a size.
    const CGFloat textWidth = std::max<CGFloat>(0, w - 2 * inset);
    // The icon starts below the 56 point header on the card, and at 6 + 5 + 30 = 41 points under
    // the grabber on the bottom sheet.
    CGFloat y = centered ? confirmHeaderHeight : confirmDragIndicatorTop + confirmDragIndicatorHeight + 30;
    icon_->setFrame({(w - BlendingShareLinkIconView::side) / 2, y, BlendingShareLinkIconView::side,
                     BlendingShareLinkIconView::side});
    y += BlendingShareLinkIconView::side + 20;
    const CGFloat titleHeight = measuredHeight(*titleLabel_, textWidth);
    titleLabel_->setFrame({inset, y, textWidth, titleHeight});
    y += titleHeight + 12;
    const CGFloat descriptionHeight = measuredHeight(*descriptionLabel_, textWidth);
    descriptionLabel_->setFrame({inset, y, textWidth, descriptionHeight});
    y += descriptionHeight + 32;
    createButton_->setFrame({inset, y, textWidth, confirmButtonHeight});
}

// Runs for a closing by the user and for one by code alike. The flag must therefore be set before
// dismiss() is called, as createShareLink() does.
void ShareLinkConfirmViewController::viewDidDisappear(bool animated) {
    UIViewController::viewDidDisappear(animated);
    if (onDismiss_) onDismiss_(isAutoDismiss_);
}

// The height limit of 1e6 stands for unbounded, so only the width makes the text wrap. Rounding up
// keeps a fractional height from clipping the last line.
CGFloat ShareLinkConfirmViewController::measuredHeight(const UILabel& label, CGFloat width) const {
    return std::ceil(label.sizeThatFits({width, 1e6}).height);
}

// Computes the height from a given width instead of the current bounds, because layout() needs it
// before the view gets its new frame.
CGFloat ShareLinkConfirmViewController::contentHeight(bool centered, CGFloat width) const {
    const CGFloat textWidth = std::max<CGFloat>(0, width - 2 * (centered ? 32 : 24));
    // The bottom sheet reserves the grabber and 6 points on top of the stack's own top part, which
    // starts under the grabber too: the sheet keeps 5 points more below its button.
    const CGFloat top = centered ? confirmHeaderHeight + BlendingShareLinkIconView::side + 20
                                 : (confirmDragIndicatorHeight + 6) +
                                       (confirmDragIndicatorHeight + 30 + BlendingShareLinkIconView::side + 20);
    // On the bottom sheet the 12 points here and the 5 extra ones above leave 17 points under the
    // button, before the safe area and the gap that layout() adds.
    const CGFloat bottom = centered ? 32 : 12;
    return std::ceil(top + measuredHeight(*titleLabel_, textWidth) + 12 +
                     measuredHeight(*descriptionLabel_, textWidth) + 32 + confirmButtonHeight + bottom);
}

FlexiblePresentedLayoutResult ShareLinkConfirmViewController::layout(CGSize containerSize,
                                                                     const UIEdgeInsets& safeArea,
                                                                     const UITraitCollection&) const {
    const CGFloat W = containerSize.width, H = containerSize.height;
    // A presenter without a bottom inset keeps the button off the screen's edge.
    const CGFloat bottomGap = safeArea.bottom > 0 ? 0 : 12;
    // A phone on its side counts as a bottom sheet even when it is wider than 744 points, so this
    // test has to come before the card's case.
    if (SharingSheet::isCompactHeight(containerSize) || W < 744) {
        // On its side the sheet stays within the side insets and under 698 points: 844 wide with
        // insets of 47 leaves 750, so the sheet is 698 wide and starts at x = 73. Upright it takes
        // the full width.
        const CGFloat w = SharingSheet::isCompactHeight(containerSize)
                              ? std::min<CGFloat>(W - safeArea.left - safeArea.right, 698)
                              : W;
        const CGFloat content = contentHeight(false, w) + bottomGap;
        // The frame reaches down through the safe area, while the content height returned with it
        // leaves that part out. With a bottom inset of 34 the button ends 17 + 34 = 51 points
        // above the edge; with none, 17 + 12 = 29.
        const CGFloat h = content + safeArea.bottom;
        return {{(W - w) / 2, H - h, w, h}, FlexiblePresentedLayoutPosition::containerBottomCenter, content};
    }
    // The container is at least 744 wide here, so the card comes out 380 wide; in one of 1024 it
    // starts at x = 322.
    const CGFloat w = std::min<CGFloat>(W - 24, 380);
    const CGFloat h = contentHeight(true, w);
    return {{(W - w) / 2, (H - h) / 2, w, h}, FlexiblePresentedLayoutPosition::containerCenter, h};
}

void ShareLinkConfirmViewController::apply(const FlexiblePresentedLayoutResult& result) {
    position_ = result.position;
    const bool centered = position_ == FlexiblePresentedLayoutPosition::containerCenter;
    // The close button belongs to the card and the grabber to the bottom sheet. Both stay in the
    // view tree and are switched by alpha, so a resized window can go from one shape to the other.
    headerView_->setAlpha(centered ? 1 : 0);
    dragIndicator_->setAlpha(centered ? 0 : 1);
    SharingSheet::applyCorners(*shadowView1_, position_);
    SharingSheet::applyCorners(*shadowView2_, position_);
    // The frames depend on position_, so a new place needs a layout pass even if the size stays
    // the same.
    view()->setNeedsLayout();
}

void ShareLinkConfirmViewController::prepareForSizeChange() {
    SharingSheet::prepareForSizeChange(*shadowView1_);
    SharingSheet::prepareForSizeChange(*shadowView2_);
}

void ShareLinkConfirmViewController::animateLayoutChange(double duration) {
    SharingSheet::animateLayoutChange(*shadowView1_, duration);
    SharingSheet::animateLayoutChange(*shadowView2_, duration);
}

// Flow: check, raise the busy flag, send the request, then handle a failed request, an unknown
// code, a known error code, an undecodable body or success, in that order. Each of these paths
// lowers the flag again through finishRequest().
void ShareLinkConfirmViewController::createShareLink() {
    const auto context = AccountManager::shared().accountContext().wrappedValue();
    if (!context || !viewModel_) return;
    // The button's disabled state follows from this flag, but the method is public and can be
    // called directly, so a second request is also stopped here. The flag is raised before the
    // task starts, which leaves no gap for a second tap.
    if (viewModel_->isGeneratingShareLink.wrappedValue()) return;
    viewModel_->isGeneratingShareLink = true;
    VTEvent::trackButtonClick(
        VTEvent::Properties::ButtonName::shareGenerateLink,
        std::vector<std::pair<std::string, std::string>>{{"chat_session_id", sessionId_}});
    // The request may outlast the sheet. Weak references let sheet and model go away meanwhile,
    // and they are locked again after the wait; the ids and callbacks are copied into the task so
    // that they are still there without the sheet.
    const std::weak_ptr<ShareLinkConfirmViewController> weakSheet =
        std::static_pointer_cast<ShareLinkConfirmViewController>(shared_from_this());
    const std::weak_ptr<MessageViewModel> weakModel = viewModel_;
    Concurrency::spawnOnMainActor([weakSheet, weakModel, api = context->api, sessionId = sessionId_,
                                   ids = messageIds_, onBeforeAutoDismiss = onBeforeAutoDismiss_,
                                   onCreated = onCreated_]() -> Concurrency::Task<void> {
        auto response = co_await api->shareCreate(sessionId, ids);
        const auto finishRequest = [weakModel] {
            if (const auto model = weakModel.lock()) model->isGeneratingShareLink = false;
        };
        if (!response) {
            response.error().showDefaultToast(false);
            finishRequest();
            co_return;
        }
        const auto known = response->knownBizCode();
        if (!known) {
            UnexpectedBizCodeToast::schedule(known.error());
            finishRequest();
            co_return;
        }
        // A raw value of 0 is success. Any other known code shows its toast, and the sheet stays
        // open for another try except in the case below.
        if (known->rawValue != 0) {
            known->showToast();
            // Here the session itself is gone, so trying again is pointless: the sheet closes and
            // the model drops the session. isAutoDismiss_ stays false, so onDismiss_ does not take
            // this for a success.
            if (known->rawValue == 1) {
                if (const auto sheet = weakSheet.lock()) sheet->dismiss(true);
                if (const auto model = weakModel.lock()) model->handleSessionDeleted(sessionId);
            }
            finishRequest();
            co_return;
        }
        const auto created = response->decodeBizData();
        if (!created) {
            created.error().showDefaultToast(false);
            finishRequest();
            co_return;
        }
        const std::string shareId = created->share_id;
        VTEvent::trackShareGenerateLinkOk(sessionId, static_cast<std::int64_t>(ids.size()));
        // Share mode ends whether or not the sheet is still on screen, because the share exists by
        // now.
        if (const auto model = weakModel.lock())
            if (const auto session = model->currentSession()) session->clientStatus.isInShareMode = false;
        // A sheet that is still presented is closed first, and onCreated gets the id from the
        // dismissal's completion. If the sheet is gone already there is no dismissal to wait for,
        // and the id is handed on at once.
        if (const auto sheet = weakSheet.lock(); sheet && sheet->presentingViewController()) {
            // Set before dismiss(), since viewDidDisappear() reads it while the sheet closes.
            sheet->isAutoDismiss_ = true;
            if (onBeforeAutoDismiss) onBeforeAutoDismiss();
            sheet->dismiss(true, [onCreated, shareId] {
                if (onCreated) onCreated(shareId);
            });
        } else if (onCreated) {
            onCreated(shareId);
        }
        finishRequest();
    });
}
