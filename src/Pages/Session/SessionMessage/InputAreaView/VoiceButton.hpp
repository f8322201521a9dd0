#pragma once

#include "src/Views/UIKit/VTImageButton.hpp"

// The button that switches the composer to hold-to-talk input.
class VoiceButton : public VTImageButton {
  public:
    VoiceButton();
    std::string_view className() const override { return "VTVoiceButton"; }

    void updateImage();
    UIKit::CGSize intrinsicContentSize() const override { return {36, 36}; }
    void contentSizeCategoryDidChange() override;
};
