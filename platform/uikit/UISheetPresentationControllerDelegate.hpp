#pragma once

namespace UIKit {

class UISheetPresentationController;

class UISheetPresentationControllerDelegate {
public:
    virtual ~UISheetPresentationControllerDelegate() = default;
    // The user moved the sheet to another detent (a change made in code tells nobody).
    virtual void sheetPresentationControllerDidChangeSelectedDetentIdentifier(
        UISheetPresentationController& /*sheet*/) {}
};

}  // namespace UIKit
