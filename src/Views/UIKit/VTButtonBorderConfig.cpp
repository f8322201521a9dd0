#include "src/Views/UIKit/VTButtonBorderConfig.hpp"

void VTButton::BorderConfig::paint(VTButton& button) const {
    button.layer()->borderColor = borderColor.cgColor(button.traitCollection());
    button.layer()->borderWidth = 1;
}

void VTButton::BorderConfig::attach(VTButton& button) {
    btn_ = button.weak_from_this();
    paint(button);
}

void VTButton::BorderConfig::themeDidChange(VTButton& button) { paint(button); }
