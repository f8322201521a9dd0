#pragma once

#include <functional>
#include <memory>

#include "src/Pages/Session/SessionMessage/InputAreaView/ButtonContainerView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/FileInputType.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ReasoningOperationView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SearchOperationView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SendButton.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextButton.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ToggleButtonGroup.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/UploadButton.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceButton.hpp"
#include "src/Views/UIKit/AutoStackLayout.hpp"
#include "src/Views/UIKit/HotareaExtendableView.hpp"

// The composer's bottom row: the reasoning and search switches, then the attachment, voice,
// keyboard and send buttons; which of the last three show follows the primary-button state.
class ActionAreaView : public HotareaExtendableView {
  public:
    // The four slots of the primary group, for the row and for tests.
    struct PrimaryButtons {
        std::shared_ptr<UploadButton> upload;
        std::shared_ptr<VoiceButton> voice;
        std::shared_ptr<TextButton> text;
        std::shared_ptr<SendButton> send;
        std::shared_ptr<ButtonContainerView> uploadSlot, voiceSlot, textSlot, sendSlot;
    };

    ActionAreaView(const std::shared_ptr<InputViewModel>& inputViewModel, std::function<void()> onSend,
                   std::function<void(FileInputType)> onUploadChoose);
    std::string_view className() const override { return "VTActionAreaView"; }

    std::shared_ptr<AutoStackLayout> primaryButtonGroup;
    const PrimaryButtons& primaryButtons() const { return *buttons_; }
    std::shared_ptr<ReasoningOperationView> reasonToggleButton;
    std::shared_ptr<SearchOperationView> searchToggleButton;
    std::shared_ptr<ToggleButtonGroup> toggleButtonGroup;

    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;

    // Shows the slots of a primary-button state; the send slot's swap with the voice or keyboard
    // slot is animated.
    static void applyPrimaryButtonState(PrimaryButtons& buttons, UIKit::UIView& group,
                                        const InputViewModel::PrimaryButtonState& state);

  private:
    static std::shared_ptr<AutoStackLayout> makePrimaryButtonGroup(
        const std::shared_ptr<InputViewModel>& inputViewModel,
        std::function<void(FileInputType)> onUploadChoose, std::function<void()> onSend,
        std::function<void()> onVoiceTap, std::function<void()> onTextTap,
        std::shared_ptr<PrimaryButtons>& buttons, Combine::Cancellables& cancels);

    std::shared_ptr<PrimaryButtons> buttons_;
    Combine::Cancellables cancels_;
};
