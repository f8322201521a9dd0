#include "src/Pages/Session/SessionMessage/FileContainer/FileRetryCell.hpp"

#include "src/foundation/ImageAssets.hpp"

using namespace UIKit;

FileRetryCell::FileRetryCell(const CGRect& frame)
    : UICollectionViewCell(frame), retryView(VTImageButton::make(Asset::Message::retry().image())) {
    contentView().addSubview(retryView);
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
