#pragma once

#include <memory>

#include "platform/uikit/UILabel.hpp"
#include "src/Views/UIKit/HotareaExtendableView.hpp"

// The hold-to-talk face shown in place of the prompt field in voice mode. The gestures that record
// are installed by voice input on the composer; this face only shows the prompt to hold.
class VoiceInputButton : public HotareaExtendableView {
  public:
    VoiceInputButton();
    std::string_view className() const override { return "VTVoiceInputButton"; }

    const std::shared_ptr<UIKit::UILabel> titleLabel = UIKit::UILabel::make();
};
