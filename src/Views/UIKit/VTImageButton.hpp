/*
 * Fixes a VTButton's image at construction, setting it for the normal control state and leaving
 * all other behaviour to the base class.
 */
#pragma once

#include "src/Views/UIKit/VTButton.hpp"

// A VTButton that shows one image.
class VTImageButton : public VTButton {
public:
    explicit VTImageButton(UIKit::UIImagePtr image) { setImage(std::move(image), UIKit::UIControlState::normal); }
    static std::shared_ptr<VTImageButton> make(UIKit::UIImagePtr image) { return std::make_shared<VTImageButton>(std::move(image)); }
    std::string_view className() const override { return "VTImageButton"; }
};
