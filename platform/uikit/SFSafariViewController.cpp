#include "platform/uikit/SFSafariViewController.hpp"

#include "platform/uikit/UILabel.hpp"

namespace UIKit {

void SFSafariViewController::viewDidLoad() {
    auto& root = *view();
    root.setBackgroundColor(UIColor::systemBackground());
    auto label = UILabel::make({16, 80, root.bounds().size.width - 32, 60});
    label->setNumberOfLines(0);
    label->setTextColor(UIColor::secondaryLabel());
    label->setText(url_);
    label->autoresizingMask = UIViewAutoresizing::flexibleWidth;
    root.addSubview(label);
}

}  // namespace UIKit
