/*
 * Adds rounded corners and a themed border to the basic tile's content view.
 */
#include "src/Pages/Session/SessionMessage/FileContainer/UserMessageFileCell.hpp"

#include "src/Pages/Session/SessionMessage/FileContainer/FileTexts.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"

UserMessageFileCell::UserMessageFileCell(const UIKit::CGRect& frame) : FileCell(frame) {
    setupViews();
}

void UserMessageFileCell::setupViews() {
    FileCell::setupViews();
    contentView().layer()->cornerRadius = 16;
    // Draws the first border; later theme changes come through the same method, so both use the
    // same colour and width.
    themeDidChange();
}

void UserMessageFileCell::themeDidChange() {
    setBorder(contentView(), FileTexts::borderColor(), traitCollection().userInterfaceStyle, 1);
}
