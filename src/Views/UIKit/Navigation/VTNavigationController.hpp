#pragma once

#include <memory>

#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UISheetPresentationController.hpp"

// A navigation controller for sheets: once the user pulls the sheet up to the large detent on a
// phone, the sheet keeps that height.
class VTNavigationController : public UIKit::UINavigationController,
                               public UIKit::UISheetPresentationControllerDelegate {
public:
    explicit VTNavigationController(const std::shared_ptr<UIKit::UIViewController>& rootViewController);
    // Creates the controller as the delegate of its own sheet presentation.
    static std::shared_ptr<VTNavigationController> make(const std::shared_ptr<UIKit::UIViewController>& root);
    std::string_view className() const override { return "VTNavigationController"; }

    void sheetPresentationControllerDidChangeSelectedDetentIdentifier(
        UIKit::UISheetPresentationController& sheet) override;
};
