/*
 * Fills a FileView with a text icon and two localized strings in its constructor, so it needs no
 * File and no call to update(). Its border is redrawn on a theme change.
 */
#include "src/Pages/Session/SessionMessage/FileContainer/UnpreviewableFileView.hpp"

#include "platform/foundation/Bundle.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileTexts.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"

UnpreviewableFileView::UnpreviewableFileView() {
    iconView->setIconType(FileIconView::IconType::text);
    fileNameLabel->setText(Foundation::localizedString("shareFileName"));
    fileStateLabel->setText(Foundation::localizedString("shareFileDescription"));
    fileStateLabel->setTextColor(FileTexts::stateColor());
    // With interaction off, touches go to whatever lies behind the tile.
    setUserInteractionEnabled(false);
    layer()->cornerRadius = 16;
    themeDidChange();
}

void UnpreviewableFileView::themeDidChange() {
    setBorder(*this, FileTexts::borderColor(), traitCollection().userInterfaceStyle, 1);
}
