#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/ShareButtomView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/MuteAlertView/MuteAlertView.hpp"
#include "src/models/AppModels/MuteInfo.hpp"

// The bottom of the chat page: the composer, the mute notice while the account is muted, or the
// share buttons while messages are being selected; a mute wins over share mode. The page
// controller places it and lays it out; the message list attaches to its composer.
class InputAreaAndMuteView : public UIKit::UIView {
  public:
    class BottomBarState {
      public:
        enum class Case { mute, normal, share };
        static BottomBarState mute(MuteInfo info) { return BottomBarState(Case::mute, info); }
        static BottomBarState normal() { return BottomBarState(Case::normal, std::nullopt); }
        static BottomBarState share() { return BottomBarState(Case::share, std::nullopt); }
        Case kind() const { return kind_; }
        const std::optional<MuteInfo>& muteInfo() const { return info_; }
        friend bool operator==(const BottomBarState&, const BottomBarState&) = default;

      private:
        BottomBarState(Case kind, std::optional<MuteInfo> info) : kind_(kind), info_(std::move(info)) {}
        Case kind_;
        std::optional<MuteInfo> info_;
    };

    InputAreaAndMuteView(std::shared_ptr<MessageViewModel> viewModel,
                         std::weak_ptr<InputAreaViewDelegate> controller,
                         std::function<void(ShareType)> onCommitShare);
    static std::shared_ptr<InputAreaAndMuteView> make(std::shared_ptr<MessageViewModel> viewModel,
                                                      std::weak_ptr<InputAreaViewDelegate> controller,
                                                      std::function<void(ShareType)> onCommitShare);
    std::string_view className() const override { return "VTInputAreaAndMuteView"; }

    const std::shared_ptr<InputAreaView> bottomBarView;
    const BottomBarState& state() const { return state_; }
    void setState(const BottomBarState& state);
    std::shared_ptr<ShareButtomView> shareButtomView() const { return shareButtomView_.lock(); }
    const std::shared_ptr<MuteAlertView>& muteView() const { return muteView_; }

    void updateState();
    void updateLayout();
    void showMute(const MuteInfo& info);
    void updateShareButtons();

  private:
    void bindMuteInfo(MessageViewModel& viewModel);
    void bindShareMode(MessageViewModel& viewModel);

    Combine::Cancellables listeners_;
    BottomBarState state_ = BottomBarState::normal();
    std::weak_ptr<ShareButtomView> shareButtomView_;
    std::function<void(ShareType)> onCommitShare_;
    // Made by the first mute: most accounts never see it, and its text costs the first frame time.
    std::shared_ptr<MuteAlertView> muteView_;
};
