#include "src/Views/UIKit/FeedbackBadView/FeedbackBadViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarView.hpp"

FeedbackBadViewController::FeedbackBadViewController(FeedbackBadView::OnCommit onCommit,
                                                     std::function<void()> onCancel)
    : innerView_(std::make_shared<FeedbackBadView>(std::move(onCommit), std::move(onCancel))) {
    navigationBarView_ =
        VTNavigationBarView::make(Foundation::localizedString("messageFeedback"), [this] { dismiss(true); });
}

void FeedbackBadViewController::viewDidLoad() {
    auto& root = *view();
    root.addSubview(navigationBarView_);
    root.addSubview(innerView_);
    // The bar lays itself out with constraints, so its place is pinned too: a frame alone leaves the
    // solver without its width, and the title and close button met at its leading edge.
    UIKit::NSLayoutConstraint::activate({
        navigationBarView_->topAnchor().constraintEqualTo(root.topAnchor()),
        navigationBarView_->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
        navigationBarView_->trailingAnchor().constraintEqualTo(root.trailingAnchor()),
    });
    root.setBackgroundColor(UIKit::UIColor::dynamic(
        UIKit::UIColor(1, 1, 1, 1), UIKit::UIColor(0x29 / 255.0, 0x29 / 255.0, 0x29 / 255.0, 1)));
}

void FeedbackBadViewController::viewDidLayoutSubviews() {
    const auto bounds = view()->bounds();
    const auto height = displayMode && displayMode->fixedHeight
                            ? *displayMode->fixedHeight - VTNavigationBarView::height
                            : bounds.size.height - VTNavigationBarView::height;
    innerView_->setFrame({0, VTNavigationBarView::height, bounds.size.width, height});
}
