#pragma once

#include <memory>

#include "platform/uikit/UILabel.hpp"
#include "src/Views/UIKit/HotareaExtendableView.hpp"

// The hold-to-talk face shown in place of the prompt field in voice mode: one centred label filling
// the view. It handles no touches; the composer's hold-to-talk recogniser on the prompt input view
// reacts to the press and dims the label while it lasts.
class VoiceInputButton : public HotareaExtendableView {
  public:
    VoiceInputButton();
    std::string_view className() const override { return "VTVoiceInputButton"; }

    // The label, made on first use (voice mode's first show).
    const std::shared_ptr<UIKit::UILabel>& button();

  private:
    std::shared_ptr<UIKit::UILabel> button_;
};
