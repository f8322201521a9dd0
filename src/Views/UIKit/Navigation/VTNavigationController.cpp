/*
 * Makes a navigation controller the delegate of its own sheet, then narrows the sheet's detents
 * once the large one is selected on a phone.
 */
#include "src/Views/UIKit/Navigation/VTNavigationController.hpp"

using namespace UIKit;

VTNavigationController::VTNavigationController(const std::shared_ptr<UIViewController>& rootViewController)
    : UINavigationController(rootViewController) {}

std::shared_ptr<VTNavigationController> VTNavigationController::make(
    const std::shared_ptr<UIViewController>& root) {
    auto controller = std::make_shared<VTNavigationController>(root);
    // Done after construction because the delegate is given as the shared pointer. Without a sheet
    // presentation the controller works as a plain navigation controller.
    if (auto sheet = controller->sheetPresentationController()) sheet->delegate = controller;
    return controller;
}

void VTNavigationController::sheetPresentationControllerDidChangeSelectedDetentIdentifier(
    UISheetPresentationController& sheet) {
    if (traitCollection().userInterfaceIdiom != UIUserInterfaceIdiom::phone) return;
    if (sheet.selectedDetentIdentifier() != UISheetPresentationController::Detent::largeIdentifier) return;
    // With large as the only detent left, there is no lower height to settle at.
    sheet.setDetents({UISheetPresentationController::Detent::large()});
}
