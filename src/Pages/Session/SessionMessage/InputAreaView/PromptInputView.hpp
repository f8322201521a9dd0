#pragma once

#include <memory>

#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/VoiceInputButton.hpp"
#include "src/Views/UIKit/HotareaExtendableView.hpp"
#include "src/app/Account/AccountContext.hpp"

// The prompt's container: the text field and the hold-to-talk face on top of each other, one of
// them shown by the input mode.
class PromptInputView : public HotareaExtendableView {
  public:
    PromptInputView(TextInputView::OnAfterResize onHeightChange, TextInputView::OnText onTextChange,
                    TextInputView::OnText onReturn);
    std::string_view className() const override { return "VTPromptInputView"; }

    const std::shared_ptr<TextInputView> textInputView;
    const std::shared_ptr<VoiceInputButton> voiceInput = std::make_shared<VoiceInputButton>();
    const std::shared_ptr<UIKit::UIView> separaterView = UIKit::UIView::make();

    void switchTo(AccountContext::InputMode mode);

  private:
    std::vector<UIKit::NSLayoutConstraintPtr> textInputConstraint_;
    std::vector<UIKit::NSLayoutConstraintPtr> voiceInputConstraint_;
};
