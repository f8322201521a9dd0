/*
 * Shows one of three views at a time, chosen by a state value. The view model's mute info and
 * share mode both lead to updateState(), which works out the state; setState() stores it and
 * updateLayout() swaps the subviews. A separate signal, the change in selected messages, enables
 * or dims the share buttons. The composer lives as long as this view, while the share view lives
 * only as long as something shows or holds it.
 */
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/InputAreaAndMuteView.hpp"

#include "platform/uikit/ConstraintBuilder.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"

using namespace UIKit;

InputAreaAndMuteView::InputAreaAndMuteView(std::shared_ptr<MessageViewModel> viewModel,
                                           std::weak_ptr<InputAreaViewDelegate> controller,
                                           std::function<void(ShareType)> onCommitShare)
    : bottomBarView(InputAreaView::make(std::move(viewModel), std::move(controller))),
      onCommitShare_(std::move(onCommitShare)) {}

std::shared_ptr<InputAreaAndMuteView> InputAreaAndMuteView::make(
    std::shared_ptr<MessageViewModel> viewModel, std::weak_ptr<InputAreaViewDelegate> controller,
    std::function<void(ShareType)> onCommitShare) {
    // Binding needs shared_from_this(), so it happens here and not in the constructor. viewModel
    // is copied, not moved, because the bind calls below still use it.
    auto host =
        std::make_shared<InputAreaAndMuteView>(viewModel, std::move(controller), std::move(onCommitShare));
    host->bindMuteInfo(*viewModel);
    host->bindShareMode(*viewModel);
    // Needed because state_ already starts as normal: setState(normal()) would return early and
    // the composer would never be added.
    host->updateLayout();
    return host;
}

// The listeners belong to this view, so their closures hold it weakly to avoid a cycle that would
// keep it alive.
void InputAreaAndMuteView::bindMuteInfo(MessageViewModel& viewModel) {
    std::weak_ptr<InputAreaAndMuteView> weak =
        std::static_pointer_cast<InputAreaAndMuteView>(shared_from_this());
    listeners_.push_back(viewModel.contextBinding.muteInfo.sink([weak](const std::optional<MuteInfo>&) {
        if (const auto self = weak.lock()) self->updateState();
    }));
}

void InputAreaAndMuteView::bindShareMode(MessageViewModel& viewModel) {
    std::weak_ptr<InputAreaAndMuteView> weak =
        std::static_pointer_cast<InputAreaAndMuteView>(shared_from_this());
    listeners_.push_back(
        viewModel.sessionBinding.isInShareMode.publisher().removeDuplicates().sink([weak](bool) {
            if (const auto self = weak.lock()) self->updateState();
        }));
    listeners_.push_back(viewModel.shareMessageCountChangePublisher.sink([weak](Combine::Void) {
        if (const auto self = weak.lock()) self->updateShareButtons();
    }));
}

// Reads both sources afresh whichever of them changed, so leaving mute returns to share mode if it
// is still on.
void InputAreaAndMuteView::updateState() {
    const auto& model = *bottomBarView->viewModel;
    if (const auto mute = model.contextBinding.muteInfo.wrappedValue())
        setState(BottomBarState::mute(*mute));
    else
        setState(model.sessionBinding.isInShareMode.wrappedValue() ? BottomBarState::share()
                                                                   : BottomBarState::normal());
}

void InputAreaAndMuteView::setState(const BottomBarState& state) {
    // Mute states also compare their info, so a new end time counts as a change and refreshes the
    // notice.
    if (state == state_) return;
    state_ = state;
    updateLayout();
}

// Takes out all three views before adding one, so no old view or its constraints stay behind.
void InputAreaAndMuteView::updateLayout() {
    bottomBarView->removeFromSuperview();
    if (muteView_) muteView_->removeFromSuperview();
    if (const auto share = shareButtomView_.lock()) share->removeFromSuperview();
    switch (state_.kind()) {
        case BottomBarState::Case::normal:
            addSubview(bottomBarView);
            ConstraintBuilder::remake(*bottomBarView,
                                      [](ConstraintBuilder& c) { c.edges().equalToSuperview(); });
            break;
        case BottomBarState::Case::mute:
            showMute(*state_.muteInfo());
            break;
        case BottomBarState::Case::share: {
            auto share = shareButtomView_.lock();
            // The member is weak and the superview is the usual owner, so taking the view out
            // normally destroys it and the next share mode makes a new one. The local pointer
            // keeps the new view alive until addSubview().
            if (!share) {
                share = std::make_shared<ShareButtomView>(bottomBarView->viewModel, onCommitShare_);
                shareButtomView_ = share;
            }
            addSubview(share);
            ConstraintBuilder::remake(*share, [](ConstraintBuilder& c) {
                c.top().equalToSuperview().offset(14);
                c.bottom().equalToSuperview().offset(-12);
                c.centerX().equalToSuperview();
                // The high priority lets this give way to the limit of 768: a host 390 wide gives
                // 350, while one 1000 wide asks for 960 and gets 768.
                c.width().equalToSuperview().offset(-40).priority(UILayoutPriorityDefaultHigh);
                c.width().lessThanOrEqualTo(768);
                c.height().greaterThanOrEqualTo(48);
            });
            break;
        }
    }
}

void InputAreaAndMuteView::showMute(const MuteInfo& info) {
    if (!muteView_) muteView_ = std::make_shared<MuteAlertView>(info.until);
    // Set again even right after creation, because a view kept from an earlier mute still has the
    // old time.
    muteView_->until = info.until;
    muteView_->updateText();
    addSubview(muteView_);
    ConstraintBuilder::remake(*muteView_, [](ConstraintBuilder& c) {
        c.top().equalToSuperview();
        c.bottom().equalToSuperview();
        c.leading().equalToSuperview().offset(12);
        c.trailing().equalToSuperview().offset(-12);
    });
}

// Has an effect only while the share view is up. Counts the selected messages on the session's
// current path; with no session the count stays 0 and the buttons are disabled and dimmed to 0.4.
void InputAreaAndMuteView::updateShareButtons() {
    const auto share = shareButtomView_.lock();
    if (state_.kind() != BottomBarState::Case::share || !share) return;
    std::size_t count = 0;
    if (const auto session = bottomBarView->viewModel->currentSession())
        for (const auto& message : session->currentPathMessages())
            if (message && message->clientStatus.isShareSelected) ++count;
    share->isEnabled = count > 0;
    share->shareImageButton->setEnabled(share->isEnabled);
    share->shareLinkButton->setEnabled(share->isEnabled);
    share->setAlpha(share->isEnabled ? 1.0 : 0.4);
}
