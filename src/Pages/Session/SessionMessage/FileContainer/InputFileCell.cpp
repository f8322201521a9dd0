/*
 * Builds the close button on top of the basic tile and redraws it as the file's state changes.
 * update() passes the file's status to setFileState(), which picks the image and then the
 * background; a press on the button refreshes just the background. A tap on the button goes to the
 * delegate, which in a FilesCollectionView removes the file.
 */
#include "src/Pages/Session/SessionMessage/FileContainer/InputFileCell.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileTexts.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/TapGesture.hpp"

using namespace UIKit;

namespace {

// Template mode makes the image take the button's tint colour; a missing asset gives null.
UIImagePtr normalCloseImage() {
    const auto image = Asset::ChatFile::close().image();
    return image ? image->withRenderingMode(UIImageRenderingMode::alwaysTemplate) : nullptr;
}

}  // namespace

InputFileCell::InputFileCell(const CGRect& frame)
    : FileCell(frame), closeIcon(VTImageButton::make(normalCloseImage())) {
    closeIcon->setTintColor(FileTexts::stateColor());
    closeIcon->accessibilityLabel = Foundation::localizedString("delete");
    // Called from a constructor, so this class's version runs even if a subclass overrides it. It
    // uses closeIcon, which the initializer list has already made.
    setupViews();
}

void InputFileCell::setupViews() {
    FileCell::setupViews();
    closeIcon->layer()->cornerRadius = 10;
    closeIcon->setFrame({0, 0, 20, 20});
    // The button sits in this cell: its closures cannot outlive it.
    closeIcon->stateChangeConfig =
        std::make_pair(VTButton::onHighlightChange([this](VTButton&) { refreshCloseBackground(); },
                                                   [this](VTButton&) { refreshCloseBackground(); }),
                       VTButton::StateChangeConfig::animateTouchDown);
    fileView->layer()->cornerRadius = 16;
    setBorder(*fileView, FileTexts::borderColor(), traitCollection().userInterfaceStyle, 1);
    fileView->fileStateLabel->setNumberOfLines(1);
    const bool rightToLeft =
        UIApplication::shared().userInterfaceLayoutDirection == UIUserInterfaceLayoutDirection::rightToLeft;
    // The touch area grows by 8 at the bottom and on the side facing the tile's middle in a
    // left-to-right layout, and by 4 on the others; right to left swaps the two sides.
    closeIcon->pointInsideExtendedEdgeInsets =
        rightToLeft ? UIEdgeInsets{4, 4, 8, 8} : UIEdgeInsets{4, 8, 8, 4};
    // Does nothing when the cell has no file or its delegate is gone.
    addTapGesture(*closeIcon, [this] {
        const auto d = delegate.lock();
        if (file() && d) d->didClickClose(file());
    });
    contentView().addSubview(closeIcon);
}

void InputFileCell::update(const std::shared_ptr<File>& file) {
    FileCell::update(file);
    if (file) setFileState(file->status.wrappedValue());
}

void InputFileCell::setFileState(const File::Status& state) {
    // fileState_ starts as uploading, so without isFirstSet_ a first file that is uploading would
    // be taken as no change and its look would never be applied.
    if (state == fileState_ && !isFirstSet_) return;
    fileState_ = state;
    if (FileTexts::isErrorState(state)) {
        closeIcon->setImage(Asset::ChatFile::closeError().image(), UIControlState::normal);
    } else {
        closeIcon->setImage(normalCloseImage(), UIControlState::normal);
        closeIcon->setTintColor(FileTexts::stateColor());
    }
    refreshCloseBackground();
    isFirstSet_ = false;
}

// In the error state the background stays clear, pressed or not.
void InputFileCell::refreshCloseBackground() {
    if (FileTexts::isErrorState(fileState_))
        closeIcon->setBackgroundColor(UIColor::clear());
    else
        closeIcon->setBackgroundColor(closeIcon->isHighlighted() ? FileTexts::closePressedColor()
                                                                 : FileTexts::closeColor());
}

void InputFileCell::layoutSubviews() {
    FileCell::layoutSubviews();
    // In a content view 200 wide the button starts at 184 and ends at 204, so it sticks out 4
    // points at the right and 4 at the top.
    closeIcon->setFrame({contentView().bounds().width() - 16, -4, 20, 20});
}

// The border is drawn for the style passed in, so it has to be set again when the theme changes.
void InputFileCell::themeDidChange() {
    setBorder(*fileView, FileTexts::borderColor(), traitCollection().userInterfaceStyle, 1);
}
