/*
 * Builds the row from two groups, the toggles at the leading side and the primary buttons at the
 * trailing side, and keeps the primary group in step with the input model. A change of
 * primaryButtonState reaches applyPrimaryButtonState through the subscription made with the group;
 * that method moves the touch margins, shows or hides the slots and decides whether the change is
 * animated. Toggle, voice and keyboard taps go straight to the models, while send and upload go
 * through the callbacks handed in.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/OperationViewModel.hpp"

using namespace UIKit;

namespace {

bool actionRowIsRightToLeft() {
    return UIApplication::shared().userInterfaceLayoutDirection ==
           UIUserInterfaceLayoutDirection::rightToLeft;
}

// Top 4 and bottom 10; 12 more on the trailing side for the outermost button.
UIEdgeInsets primaryTouchInsets(bool outermost) {
    if (!outermost) return {4, 0, 10, 0};
    // UIEdgeInsets holds physical left and right, so the trailing 12 has to change sides by hand
    // in a right-to-left layout.
    return actionRowIsRightToLeft() ? UIEdgeInsets{4, 12, 10, 0} : UIEdgeInsets{4, 0, 10, 12};
}

void installPressedLook(VTButton& button) {
    button.stateChangeConfig = std::make_pair(
        VTButton::onHighlightChange([](VTButton& b) { b.setAlpha(0.4); }, [](VTButton& b) { b.setAlpha(1); }),
        VTButton::StateChangeConfig::animateTouchDown);
}

}  // namespace

ActionAreaView::ActionAreaView(const std::shared_ptr<InputViewModel>& inputViewModel,
                               std::function<void()> onSend,
                               std::function<void(FileInputType)> onUploadChoose) {
    // Fills buttons_ and cancels_ by reference. The voice and keyboard closures hold the input
    // model strongly, so it lives at least as long as those buttons.
    primaryButtonGroup = makePrimaryButtonGroup(
        inputViewModel, std::move(onUploadChoose), std::move(onSend),
        [inputViewModel] { inputViewModel->switchToVoiceInput(false); },
        [inputViewModel] { inputViewModel->switchToTextInput(InputViewModel::TextSwitchReason::userTap); },
        buttons_, cancels_);
    // A touch reaches a button only if the group around it accepts the point too, so the group is
    // extended as far as its outermost button. The 12 covers the gap that the trailing constraint
    // below leaves to the row's edge.
    primaryButtonGroup->pointInsideExtendedEdgeInsets =
        actionRowIsRightToLeft() ? UIEdgeInsets{4, 12, 10, 0} : UIEdgeInsets{4, 0, 10, 12};

    reasonToggleButton = std::make_shared<ReasoningOperationView>(inputViewModel->reasoningOperation);
    searchToggleButton = std::make_shared<SearchOperationView>(inputViewModel->searchOperation);
    // The toggles do not keep the operation model alive; once it is gone a tap does nothing.
    const std::weak_ptr<OperationViewModel> operations = inputViewModel->operationViewModel;
    reasonToggleButton->applyImpactFeedbackOnTap = true;
    reasonToggleButton->setOnTap([operations] {
        if (const auto model = operations.lock()) model->toggleOperation(ChatOperationType::reasoning);
    });
    reasonToggleButton->accessibilityLabel = Foundation::localizedString("messageZ4Button");
    searchToggleButton->applyImpactFeedbackOnTap = true;
    searchToggleButton->setOnTap([operations] {
        if (const auto model = operations.lock()) model->toggleOperation(ChatOperationType::search);
    });
    searchToggleButton->accessibilityLabel = Foundation::localizedString("messageSearchButton");
    toggleButtonGroup = ToggleButtonGroup::make({reasonToggleButton, searchToggleButton});

    addSubview(toggleButtonGroup);
    addSubview(primaryButtonGroup);
    toggleButtonGroup->setTranslatesAutoresizingMaskIntoConstraints(false);
    primaryButtonGroup->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The weak zero height pulls the row down until it meets the taller group: with groups of 30
    // and 36 the row is 36 high. The toggles get the width that the primary group leaves.
    NSLayoutConstraint::activate(
        {toggleButtonGroup->centerYAnchor().constraintEqualTo(centerYAnchor()),
         toggleButtonGroup->leadingAnchor().constraintEqualTo(leadingAnchor(), 12),
         toggleButtonGroup->trailingAnchor().constraintEqualTo(primaryButtonGroup->leadingAnchor()),
         primaryButtonGroup->centerYAnchor().constraintEqualTo(centerYAnchor()),
         primaryButtonGroup->trailingAnchor().constraintEqualTo(trailingAnchor(), -12),
         heightAnchor().constraintEqualToConstant(0)->withPriority(UILayoutPriorityDefaultLow),
         heightAnchor().constraintGreaterThanOrEqualTo(toggleButtonGroup->heightAnchor()),
         heightAnchor().constraintGreaterThanOrEqualTo(primaryButtonGroup->heightAnchor())});
}

std::shared_ptr<AutoStackLayout> ActionAreaView::makePrimaryButtonGroup(
    const std::shared_ptr<InputViewModel>& inputViewModel, std::function<void(FileInputType)> onUploadChoose,
    std::function<void()> onSend, std::function<void()> onVoiceTap, std::function<void()> onTextTap,
    std::shared_ptr<PrimaryButtons>& buttons, Combine::Cancellables& cancels) {
    // This must be set before the subscription below, which copies the pointer.
    buttons = std::make_shared<PrimaryButtons>();
    auto& b = *buttons;
    b.upload = UploadButton::make(inputViewModel, std::move(onUploadChoose));
    b.upload->pointInsideExtendedEdgeInsets = {4, 0, 10, 0};
    b.uploadSlot = std::make_shared<ButtonContainerView>(b.upload, ButtonContainerView::Alignment::leading);

    b.send = SendButton::make(inputViewModel, std::move(onSend));
    b.sendSlot = std::make_shared<ButtonContainerView>(b.send, ButtonContainerView::Alignment::trailing);

    b.voice = std::make_shared<VoiceButton>();
    installPressedLook(*b.voice);
    b.voice->setOnTap(std::move(onVoiceTap));
    b.voice->pointInsideExtendedEdgeInsets = {4, 0, 10, 0};
    b.voiceSlot = std::make_shared<ButtonContainerView>(b.voice, ButtonContainerView::Alignment::leading);

    b.text = TextButton::make();
    installPressedLook(*b.text);
    b.text->setOnTap(std::move(onTextTap));
    b.text->pointInsideExtendedEdgeInsets = {4, 0, 10, 0};
    b.textSlot = std::make_shared<ButtonContainerView>(b.text, ButtonContainerView::Alignment::leading);

    auto group = AutoStackLayout::make(AutoStackLayout::Direction::horizontal);
    // The order of the slots is fixed here; later state changes only alter which of them are
    // visible.
    for (const auto& slot : {b.uploadSlot, b.voiceSlot, b.textSlot, b.sendSlot})
        group->addPadding(0).addStackSubview(slot).insetLastSubviewAcrossAxis(0);
    group->addPadding(-4).pinLastSubviewToEnd();

    // The subscription keeps the slots for the life of the row; the group is held weakly, since
    // the row's own subscriptions die with it.
    std::weak_ptr<AutoStackLayout> weakGroup = group;
    // Repeated equal states are dropped, so they cannot start the animation again.
    cancels.push_back(inputViewModel->primaryButtonState.publisher().removeDuplicates().sink(
        [buttons, weakGroup](const InputViewModel::PrimaryButtonState& state) {
            if (const auto g = weakGroup.lock()) applyPrimaryButtonState(*buttons, *g, state);
        }));
    return group;
}

// Runs in a fixed order: touch margins first, then the decision to animate, taken from the slots
// as they still are, and only then the new visibility.
void ActionAreaView::applyPrimaryButtonState(PrimaryButtons& b, UIView& group,
                                             const InputViewModel::PrimaryButtonState& state) {
    // Just one button gets the 12 extra points, with send before voice before text: with send and
    // voice both shown, send has them and voice does not. A state that shows none of the three
    // leaves the margins as they were.
    if (state.send || state.voice || state.text) {
        b.voice->pointInsideExtendedEdgeInsets = primaryTouchInsets(!state.send && state.voice);
        b.text->pointInsideExtendedEdgeInsets = primaryTouchInsets(!state.send && !state.voice && state.text);
        b.send->pointInsideExtendedEdgeInsets = primaryTouchInsets(state.send);
    }
    const bool sendVisible = b.sendSlot->isButtonVisible();
    const bool sendChanges = (!sendVisible && state.send) || (sendVisible && !state.send);
    // Outside a window no one sees the change: it takes its end at once.
    const bool animated = (state.voice || state.text) &&
                          (b.textSlot->isButtonVisible() || b.voiceSlot->isButtonVisible()) && sendChanges &&
                          group.window();
    const auto applyVisibility = [&b, state] {
        b.sendSlot->setButtonVisible(state.send);
        b.voiceSlot->setButtonVisible(state.voice);
        b.textSlot->setButtonVisible(state.text);
        // A hidden send button rests at about two thirds of its size, so that it grows when it
        // appears and shrinks when it leaves.
        b.send->setTransform(state.send ? CGAffineTransform::identity()
                                        : CGAffineTransform::scale(0.67, 0.67));
    };
    // Layout starts at the parent because the toggle group is tied to this group's leading edge
    // and has to move with it. Called inside the animation block, it makes the frames glide
    // instead of jump.
    const auto layoutRow = [&group] {
        if (auto* parent = group.superviewPointer()) {
            parent->setNeedsLayout();
            parent->layoutIfNeeded();
        }
    };
    if (!animated) {
        // The alpha is set here too, since an earlier animated change may have left the slot at
        // the other value.
        b.sendSlot->setAlpha(state.send ? 1 : 0);
        applyVisibility();
        layoutRow();
        return;
    }
    // When send appears, its fade waits 0.1 s and ends together with the 0.2 s movement. When it
    // leaves, the fade starts at once and is over halfway through.
    double delay = 0.1;
    if (!state.send) {
        // The snapshot has to be taken before applyVisibility removes the button, so that there is
        // still something to fade out.
        b.sendSlot->freezeSnapshot(false);
        delay = 0;
    }
    // The completion runs later, so it holds its own reference to the slot.
    const auto sendSlot = b.sendSlot;
    // Starting from the current state lets a quick second change continue from what is on screen.
    const auto options = UIViewAnimationOptions::beginFromCurrentState | UIViewAnimationOptions::curveEaseOut;
    UIView::animate(
        0.2, 0, options,
        [applyVisibility, layoutRow] {
            applyVisibility();
            layoutRow();
        },
        [sendSlot](bool) {
            // The finished flag is ignored, so the slot is restored after an interrupted animation
            // as well.
            sendSlot->button->setHidden(false);
            sendSlot->removeFrozenSnapshot();
        });
    const bool send = state.send;
    UIView::animate(0.1, delay, options, [sendSlot, send] { sendSlot->setAlpha(send ? 1 : 0); });
}

// Touches that land on the bare row and on none of its buttons fall through to whatever lies
// behind it.
std::shared_ptr<UIView> ActionAreaView::hitTest(CGPoint point, const UIEvent* event) {
    auto hit = HotareaExtendableView::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}
