/*
 * Places a 24 point retry button at the leading edge of its cell, centred vertically, and passes
 * taps to a weakly held delegate. The button comes from a static factory, so other views can
 * create the same one without a cell.
 */
#include "src/Pages/Session/SessionMessage/FileContainer/FileRetryCell.hpp"

#include "src/Pages/Session/SessionMessage/FileContainer/FileTexts.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/IconColor.hpp"
#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

FileRetryCell::FileRetryCell(const CGRect& frame)
    : UICollectionViewCell(frame), retryView(makeRetryButton()) {
    contentView().addSubview(retryView);
    // Needed so that the constraints below alone decide the button's frame.
    retryView->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate(
        {retryView->widthAnchor().constraintEqualToConstant(24),
         retryView->heightAnchor().constraintEqualToConstant(24),
         retryView->leadingAnchor().constraintEqualTo(contentView().leadingAnchor()),
         retryView->centerYAnchor().constraintEqualTo(contentView().centerYAnchor())});
    // The button lives in this cell.
    retryView->setOnTap([this] {
        if (const auto d = delegate.lock()) d->didClickRetry();
    });
}

std::shared_ptr<VTImageButton> FileRetryCell::makeRetryButton() {
    auto image = Asset::Message::retry().image();
    // A missing asset is passed on as a null image instead of being dereferenced. Template mode
    // lets the icon colour replace the image's own colours.
    auto button =
        VTImageButton::make(image ? image->withRenderingMode(UIImageRenderingMode::alwaysTemplate) : image);
    setIconColor(*button, FileTexts::nameColor());
    return button;
}
