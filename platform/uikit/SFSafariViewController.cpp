/*
 * Shows an address on a simple screen with a Done button and a button that passes the address to
 * the system. No page is loaded: the title comes from the URL, and the delegate is told once, on
 * first appearance, that the initial load did not succeed. Done dismisses the screen and then
 * tells the delegate.
 */
#include "platform/uikit/SFSafariViewController.hpp"

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UILabel.hpp"

namespace UIKit {

std::string SFSafariViewController::pageTitle() const {
    const auto url = Foundation::URL::fromString(url_);
    // Text that does not parse, or a URL without a host, is shown whole, so the title does not
    // depend on a valid address.
    if (url) {
        if (auto host = url->host()) return *host;
    }
    return url_;
}

void SFSafariViewController::viewDidLoad() {
    auto& root = *view();
    root.setBackgroundColor(UIColor::systemBackground());
    // Leaves 16 points on each side: a 390-point view gives 358. Flexible widths keep the margins
    // when the view is resized later.
    const CGFloat width = root.bounds().size.width - 32;

    doneButton_ = UIButton::make(UIButtonType::system);
    doneButton_->setTitle(std::string("Done"), UIControlState::normal);
    doneButton_->setFrame({16, 16, 80, 32});
    // The buttons belong to this controller and hold these actions; a strong pointer in them would
    // keep the controller alive in a cycle.
    std::weak_ptr<UIViewController> weak = weak_from_this();
    doneButton_->addAction(
        [weak](UIControl&) {
            if (auto self = std::static_pointer_cast<SFSafariViewController>(weak.lock())) self->done();
        },
        UIControlEvents::touchUpInside);
    root.addSubview(doneButton_);

    titleLabel_ = UILabel::make({16, 64, width, 24});
    titleLabel_->setFont(UIFont::systemFont(17, UIFontWeightSemibold));
    titleLabel_->setText(pageTitle());
    titleLabel_->autoresizingMask = UIViewAutoresizing::flexibleWidth;
    root.addSubview(titleLabel_);

    addressLabel_ = UILabel::make({16, 92, width, 60});
    addressLabel_->setNumberOfLines(0);
    addressLabel_->setTextColor(UIColor::secondaryLabel());
    addressLabel_->setText(url_);
    addressLabel_->autoresizingMask = UIViewAutoresizing::flexibleWidth;
    root.addSubview(addressLabel_);

    openButton_ = UIButton::make(UIButtonType::system);
    openButton_->setTitle(std::string("Open in Browser"), UIControlState::normal);
    openButton_->setFrame({16, 164, width, 44});
    openButton_->autoresizingMask = UIViewAutoresizing::flexibleWidth;
    openButton_->addAction(
        [weak](UIControl&) {
            if (auto self = std::static_pointer_cast<SFSafariViewController>(weak.lock())) self->openInSystemBrowser();
        },
        UIControlEvents::touchUpInside);
    root.addSubview(openButton_);
}

void SFSafariViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    if (initialLoadCompleted_) return;
    // Set before the delegate is called, so a later or nested appearance does not report again.
    initialLoadCompleted_ = true;
    // Nothing is fetched here, so no page ever loads successfully.
    if (auto owner = delegate.lock()) owner->safariViewControllerDidCompleteInitialLoad(*this, false);
}

void SFSafariViewController::openInSystemBrowser() { UIApplication::shared().openURL(url_); }

void SFSafariViewController::done() {
    // Dismissal makes the presenter drop its reference, so the closure keeps the controller alive
    // until the delegate has been given it.
    auto keep = shared_from_this();
    dismiss(true, [keep] {
        auto& self = static_cast<SFSafariViewController&>(*keep);
        if (auto owner = self.delegate.lock()) owner->safariViewControllerDidFinish(self);
    });
}

}  // namespace UIKit
