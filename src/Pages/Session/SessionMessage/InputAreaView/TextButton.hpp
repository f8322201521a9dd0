/*
 * Gives an image button a fixed 36-point square and a picture it sets itself on construction.
 */
#pragma once

#include "src/Views/UIKit/VTImageButton.hpp"

// The keyboard-mode button of the action row.
class TextButton : public VTImageButton {
  public:
    TextButton();
    static std::shared_ptr<TextButton> make() { return std::make_shared<TextButton>(); }
    std::string_view className() const override { return "VTTextButton"; }

    // Sets tint and picture together, at construction and after a text-size change.
    void updateImage();
    UIKit::CGSize intrinsicContentSize() const override { return {36, 36}; }
    void contentSizeCategoryDidChange() override;
};
