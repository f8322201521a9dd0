#pragma once

#include <memory>

#include "platform/foundation/URL.hpp"
#include "platform/photos/UIActivityViewController.hpp"

// The system share sheet of a created share link: the link alone, its choice reported when the
// sheet completes and its closing reported when it goes.
class ShareLinkActivityViewController : public UIKit::UIActivityViewController {
  public:
    ShareLinkActivityViewController(const Foundation::URL& url,
                                    const std::shared_ptr<UIKit::UIViewController>& anchoredIn);
    std::string_view className() const override { return "ShareLinkActivityViewController"; }

    void viewDidDisappear(bool animated) override;

  private:
    // The popover's anchor on wide screens, centred on the presenter's view.
    std::shared_ptr<UIKit::UIView> anchorView_ = UIKit::UIView::make();
};
