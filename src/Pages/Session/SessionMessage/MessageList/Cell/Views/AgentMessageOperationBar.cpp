/*
 * Decides which parts of the bar under an answer appear and connects the buttons to the list.
 * configure binds the message to the shared vm, hides the whole bar where it has nothing to offer,
 * and otherwise sets the branch chooser, the buttons and the interrupted strip in turn. The button
 * group and the strip read the list and the message through that same vm, so binding has to come
 * before they are updated. Button actions look both up again when tapped.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageOperationBar.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BranchChooseView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/IconColor.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"
#include "src/Views/UIKit/Markdown/Nodes/FlexVisibility.hpp"
#include "src/foundation/ImageAsset.hpp"

namespace {

bool barRightToLeft() {
    return UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
           UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
}

// Template mode drops the asset's own colours so that the icon takes the button's tint. A missing
// asset gives null.
UIKit::UIImagePtr barTemplateImage(const char* asset) {
    auto image = ImageAsset{asset, &resourceBundle()}.image();
    return image ? image->withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate) : nullptr;
}

}  // namespace

// Wraps an action so that it resolves the list and the message on each tap: a bar bound to another
// message since then acts on the new one. The local shared pointers keep both alive during the
// call. The template can live here because its uses are in this file.
template <class Fn>
std::function<void()> AgentButtonGroup::guarded(Fn fn) {
    std::weak_ptr<BaseMessageOperationBar::Coordinator> weak = vm_;
    return [weak, fn] {
        const auto vm = weak.lock();
        if (!vm) return;
        const auto delegate = vm->delegate.lock();
        const auto message = vm->message.lock();
        if (delegate && message) fn(*delegate, message);
    };
}

AgentButtonGroup::AgentButtonGroup(std::shared_ptr<BaseMessageOperationBar::Coordinator> vm)
    : vm_(std::move(vm)) {
    using P = MessageCellDelegate::Position;
    using M = MessageCellDelegate::MessagePtr;
    copyBtn_ = makeButton("chat/message/copyAction", "messagePressCopy",
                          guarded([](MessageCellDelegate& d, const M& m) { d.copyMessage(m, P::footer); }));
    // The two feedback buttons start without an image, as theirs depends on the state;
    // applyFeedbackImages supplies it once both exist.
    feedbackGoodButton_ =
        makeButton(nullptr, "messagePressLike", guarded([](MessageCellDelegate& d, const M& m) {
                       // Acts as a toggle on the message's own feedback at tap time, not on the
                       // copy kept for the icons. If the answer is already liked, the tap clears
                       // that; if it is disliked or unrated, the tap likes it.
                       if (m->feedback == AppModels::Message::Feedback::good)
                           d.clearFeedback(m);
                       else
                           d.likeMessage(m, P::footer);
                   }));
    feedbackBadButton_ =
        makeButton(nullptr, "messagePressDislike", guarded([](MessageCellDelegate& d, const M& m) {
                       if (m->feedback == AppModels::Message::Feedback::bad)
                           d.clearFeedback(m);
                       else
                           d.dislikeMessage(m, P::footer);
                   }));
    regenerateBtn_ =
        makeButton("chat/message/regenerateAction", "messagePressRegenerate",
                   guarded([](MessageCellDelegate& d, const M& m) { d.regenerate(m, P::footer); }));
    shareBtn_ =
        makeButton("chat/message/shareAction", "share",
                   guarded([](MessageCellDelegate& d, const M& m) { d.handleShareButtonTap(m, P::footer); }));
    applyFeedbackImages();
    using namespace Layout;
    UIKit::ViewFlexLayout::of(*this)
        .direction(barRightToLeft() ? FlexDirection::rowReverse : FlexDirection::row)
        .height(24)
        .gap(16);
    // The spacer takes all spare width and so pushes share to the far end. At 300 points with all
    // five buttons shown, the buttons take 120 and the five gaps 80, which leaves 100 for the
    // spacer.
    auto spacer = UIKit::UIView::make();
    for (const auto& view : std::initializer_list<std::shared_ptr<UIKit::UIView>>{
             copyBtn_, feedbackGoodButton_, feedbackBadButton_, regenerateBtn_, spacer, shareBtn_}) {
        if (view == spacer)
            UIKit::ViewFlexLayout::of(*view).grow(1).shrink(1).minWidth(0);
        else
            UIKit::ViewFlexLayout::of(*view).width(24).height(24);
        addSubview(view);
    }
    setFlexShown(*regenerateBtn_, false);
}

std::shared_ptr<VTImageButton> AgentButtonGroup::makeButton(const char* asset, const char* accessibilityKey,
                                                            std::function<void()> action) {
    auto button = VTImageButton::make(asset ? barTemplateImage(asset) : nullptr);
    setIconColor(*button, MessageListColors::barIcon());
    // Extends the 24-point button by 10 on each side, to a touch area of 44 by 44.
    button->pointInsideExtendedEdgeInsets = {10, 10, 10, 10};
    // The pressed background is 32 by 32, so it reaches 4 points past the button on each side and
    // clipping would cut it off.
    button->setClipsToBounds(false);
    button->accessibilityLabel = Foundation::localizedString(accessibilityKey);
    // The button owns the closures below; a shared_ptr captured in them would keep the button
    // alive forever.
    VTImageButton* raw = button.get();
    button->addTouchDownBackground(
        MessageListColors::touchDown(),
        [raw](VTButton&) { setIconColor(*raw, MessageListColors::barIconPressed()); },
        [raw](VTButton&) { setIconColor(*raw, MessageListColors::barIcon()); }, {32, 32}, {0, 0}, 12);
    button->setOnTap(std::move(action));
    return button;
}

// An empty feedback equals neither value, so both icons are drawn in outline. At most one of them
// is filled.
void AgentButtonGroup::applyFeedbackImages() {
    using F = AppModels::Message::Feedback;
    feedbackGoodButton_->setImage(
        barTemplateImage(feedback_ == F::good ? "chat/message/likeActionFilled" : "chat/message/likeAction"),
        UIKit::UIControlState::normal);
    feedbackBadButton_->setImage(barTemplateImage(feedback_ == F::bad ? "chat/message/dislikeActionFilled"
                                                                      : "chat/message/dislikeAction"),
                                 UIKit::UIControlState::normal);
}

// Signed out or in a share preview, copy is the one button left. Otherwise like and dislike are
// shown, while regenerate and share depend on the list and the message. The message must already
// be bound to the vm, because the share check reads it from there and not from the parameter.
void AgentButtonGroup::update(const AppModels::Message& message, bool isSignedIn,
                              AppModels::SessionType sessionType) {
    if (!isSignedIn || sessionType == AppModels::SessionType::sharePreview) {
        for (auto* b :
             {regenerateBtn_.get(), shareBtn_.get(), feedbackGoodButton_.get(), feedbackBadButton_.get()})
            setFlexShown(*b, false);
        return;
    }
    // These defaults apply when the list is gone: share stays hidden and regenerate depends on the
    // message alone.
    bool muted = false;
    bool offersShare = false;
    if (const auto delegate = vm_->delegate.lock()) {
        muted = delegate->isMuted();
        if (const auto shared = vm_->message.lock()) offersShare = delegate->shouldOfferShare(shared);
    }
    setFlexShown(*regenerateBtn_, !muted && message.canRegenerate());
    setFlexShown(*shareBtn_, offersShare);
    setFlexShown(*feedbackGoodButton_, true);
    setFlexShown(*feedbackBadButton_, true);
    // Images are loaded again only when the rating differs from the one last drawn.
    if (message.feedback != feedback_) {
        feedback_ = message.feedback;
        applyFeedbackImages();
    }
}

AgentMessageOperationBar::AgentMessageOperationBar() {
    // A virtual call inside a constructor resolves to this class's own version, so a subclass's
    // override would not run here.
    setupLayout();
}

void AgentMessageOperationBar::setupLayout() {
    using namespace Layout;
    using UIKit::ViewFlexLayout;
    const bool rtl = barRightToLeft();
    interruptedView_ = std::make_shared<AgentMessageInterruptedView>(vm);
    buttonsGroup_ = std::make_shared<AgentButtonGroup>(vm);
    ViewFlexLayout::of(*this).direction(FlexDirection::column).rowGap(8);
    setFlexShown(*this, false);
    addSubview(interruptedView_);
    setFlexShown(*interruptedView_, false);
    auto row = std::make_shared<HotareaExtendableView>();
    // Hit testing goes down from container to container and stops at one that rejects the point.
    // The row, the wrapper and the group therefore each extend their own area, so that touches
    // just outside the frames can still reach the buttons.
    row->pointInsideExtendedEdgeInsets = {8, 24, 0, 24};
    ViewFlexLayout::of(*row)
        .minHeight(36)
        .paddingTop(6)
        .direction(rtl ? FlexDirection::rowReverse : FlexDirection::row)
        .alignItems(FlexAlign::center);
    auto wrapping = std::make_shared<HotareaExtendableView>();
    wrapping->pointInsideExtendedEdgeInsets = {16, 24, 0, 24};
    // The direction is the reverse of the row's, so left to right the buttons, added first, sit on
    // the right and the branch chooser on their left. When both do not fit, the chooser wraps to a
    // second line, and justifying to the end keeps it at the left edge.
    ViewFlexLayout::of(*wrapping)
        .direction(rtl ? FlexDirection::row : FlexDirection::rowReverse)
        .justifyContent(FlexJustify::end)
        .alignItems(FlexAlign::center)
        .rowGap(14)
        .columnGap(16)
        .wrap(FlexWrap::wrap)
        .grow(1);
    buttonsGroup_->pointInsideExtendedEdgeInsets = {10, 10, 10, 10};
    ViewFlexLayout::of(*buttonsGroup_).grow(1);
    wrapping->addSubview(buttonsGroup_);
    wrapping->addSubview(branchView().shared_from_this());
    setFlexShown(branchView(), false);
    row->addSubview(wrapping);
    addSubview(row);
}

bool AgentMessageOperationBar::configure(const std::shared_ptr<AppModels::Message>& message, bool isSignedIn,
                                         AppModels::SessionType sessionType) {
    // Nothing follows this answer in the conversation: it has neither child branches nor piled-up
    // children.
    const bool latest = message->child.branchIds.empty() && message->child.pileUpIds.empty();
    // Has to come before hasBranches, the chooser's refresh and the group's update, which all work
    // from the vm.
    bindMessage(message);
    const bool branches = vm->hasBranches();
    const auto status = message->displayStatus();
    // An answer in progress shows no bar at all. A finished one with follow-ups is hidden too,
    // unless it has branches, in which case the chooser alone remains. A missing status does not
    // equal wip and passes on.
    if (status == AppModels::MessageStatus::wip || (!branches && !latest)) {
        setFlexShown(*this, false);
        return false;
    }
    setFlexShown(*this, true);
    if (branches) {
        setFlexShown(branchView(), true);
        branchView().refresh();
    } else {
        setFlexShown(branchView(), false);
    }
    if (!latest || status == AppModels::MessageStatus::contentFilter) {
        setFlexShown(*buttonsGroup_, false);
        // The strip keeps its config while hidden this way. If the same config comes back, its
        // configure returns early and setFlexShown alone brings it back into view.
        setFlexShown(*interruptedView_, false);
        return true;
    }
    // Without a status the buttons are hidden, yet the strip below is still decided by the
    // continuation state.
    if (!status) {
        setFlexShown(*buttonsGroup_, false);
    } else {
        setFlexShown(*buttonsGroup_, true);
        buttonsGroup_->update(*message, isSignedIn, sessionType);
    }
    const auto continuation = message->continuationState();
    using Interrupted = AgentMessageInterruptedView;
    // A share preview never offers to resume or continue, whatever state the message is in.
    if (sessionType == AppModels::SessionType::sharePreview || !continuation) {
        interruptedView_->configure(std::nullopt);
        setFlexShown(*interruptedView_, false);
    } else if (*continuation == Interrupted::Action::resume) {
        // One strip view serves both forms, so each branch sets its own top margin, 4 for the
        // framed row and 6 for the lone capsule, and overwrites what the other left behind.
        UIKit::ViewFlexLayout::of(*interruptedView_).marginTop(4);
        interruptedView_->configure(Interrupted::Config{
            Interrupted::Style::withMessage(Foundation::localizedString("agentInterruptedText")),
            Interrupted::Action::resume});
        setFlexShown(*interruptedView_, true);
    } else {
        UIKit::ViewFlexLayout::of(*interruptedView_).marginTop(6);
        interruptedView_->configure(
            Interrupted::Config{Interrupted::Style::normal(), Interrupted::Action::continue_});
        setFlexShown(*interruptedView_, true);
    }
    return true;
}
