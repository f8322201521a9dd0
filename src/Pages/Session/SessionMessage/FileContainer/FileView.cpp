/*
 * Lays out an attachment tile as a row with the type icon beside a column of file name and state
 * line. The constructor builds the flex tree once, and update() then only swaps icon, texts and
 * colour. Changed texts mark their label dirty, and the owner runs the layout pass afterwards, as
 * FileCell::update() does.
 */
#include "src/Pages/Session/SessionMessage/FileContainer/FileView.hpp"

#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/ViewFlexLayout.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileTexts.hpp"

using namespace UIKit;

FileView::FileView() {
    fileNameLabel->setFont(UIFont::systemFont(14, UIFontWeightMedium));
    fileNameLabel->setNumberOfLines(1);
    fileNameLabel->setTextAlignment(NSTextAlignment::natural);
    fileNameLabel->setTextColor(FileTexts::nameColor());
    fileStateLabel->setFont(UIFont::systemFont(14));
    fileStateLabel->setNumberOfLines(0);
    fileStateLabel->setTextAlignment(NSTextAlignment::natural);

    const bool rightToLeft =
        UIApplication::shared().userInterfaceLayoutDirection == UIUserInterfaceLayoutDirection::rightToLeft;
    // The direction is read once, at construction, and puts the icon on the right in right-to-left
    // layouts.
    ViewFlexLayout::of(*this)
        .direction(rightToLeft ? Layout::FlexDirection::rowReverse : Layout::FlexDirection::row)
        .alignItems(Layout::FlexAlign::center)
        .padding(10, 14, 10, 14)
        .gap(10);
    addSubview(iconView);
    ViewFlexLayout::of(*iconView).size(30, 30);
    auto column = UIView::make();
    addSubview(column);
    // The column takes the width left by the icon: in a 200 point tile, 200 less 28 of padding, 30
    // of icon and 10 of gap is 132. Shrinking keeps a long name from pushing past that.
    ViewFlexLayout::of(*column)
        .direction(Layout::FlexDirection::column)
        .alignItems(Layout::FlexAlign::stretch)
        .shrink(1)
        .grow(1);
    column->addSubview(fileNameLabel);
    column->addSubview(fileStateLabel);
    ViewFlexLayout::of(*fileNameLabel);
    ViewFlexLayout::of(*fileStateLabel);
}

void FileView::setFileNameText(const std::string& text) {
    // Unchanged text returns before the label is marked dirty, so repeated updates do not force it
    // to be measured again.
    if (text == fileNameText_) return;
    fileNameText_ = text;
    fileNameLabel->setText(text);
    ViewFlexLayout::markDirty(*fileNameLabel);
}

void FileView::setFileStateText(const std::string& text) {
    if (text == fileStateText_) return;
    fileStateText_ = text;
    fileStateLabel->setText(text);
    ViewFlexLayout::markDirty(*fileStateLabel);
}

void FileView::update(const AppModels::MessageParts::File& file) {
    iconView->setIconType(FileTexts::iconType(file));
    setFileNameText(file.fileName.wrappedValue());
    setFileStateText(FileTexts::stateText(file));
    // Set on every update, because the same tile can go from an error back to a normal state.
    fileStateLabel->setTextColor(FileTexts::isErrorState(file.status.wrappedValue())
                                     ? FileTexts::errorColor()
                                     : FileTexts::stateColor());
}
