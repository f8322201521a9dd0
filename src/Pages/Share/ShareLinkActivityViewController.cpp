/*
 * Wraps the system share sheet around a single URL. The constructor fixes the popover's anchor
 * from the presenter and installs the completion handler; viewDidDisappear() later takes the
 * anchor view out and reports the closing.
 */
#include "src/Pages/Share/ShareLinkActivityViewController.hpp"

#include "src/events/VTEventShare.hpp"

ShareLinkActivityViewController::ShareLinkActivityViewController(
    const Foundation::URL& url, const std::shared_ptr<UIKit::UIViewController>& anchoredIn)
    : UIActivityViewController({UIKit::UIActivityItem(url)}) {
    // Asking an unloaded controller for its view would load it, so such a presenter, like a null
    // one, leaves the anchor unset. A 1024 by 768 view gives an empty rectangle at (512, 384).
    if (anchoredIn && anchoredIn->isViewLoaded()) {
        const auto host = anchoredIn->view();
        const auto b = host->bounds();
        anchorView_->setFrame({b.width() / 2, b.height() / 2, 0, 0});
        sourceView = anchorView_;
        sourceRect = UIKit::CGRect{b.width() / 2, b.height() / 2, 0, 0};
    }
    completionWithItemsHandler = [](std::optional<UIKit::UIActivityType> type, bool completed,
                                    std::optional<std::string> error) {
        VTEvent::trackShareActivityCompletion(type, completed, error, true);
    };
}

void ShareLinkActivityViewController::viewDidDisappear(bool animated) {
    UIActivityViewController::viewDidDisappear(animated);
    anchorView_->removeFromSuperview();
    VTEvent::trackPopupDismiss(true, true);
}
