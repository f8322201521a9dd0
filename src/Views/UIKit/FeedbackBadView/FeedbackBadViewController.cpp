#include "src/Views/UIKit/FeedbackBadView/FeedbackBadViewController.hpp"

#include "platform/foundation/Bundle.hpp"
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
    root.setBackgroundColor(UIKit::UIColor::dynamic(
        UIKit::UIColor(1, 1, 1, 1), UIKit::UIColor(0x29 / 255.0, 0x29 / 255.0, 0x29 / 255.0, 1)));
}

void FeedbackBadViewController::viewDidLayoutSubviews() {
    const auto bounds = view()->bounds();
    navigationBarView_->setFrame({0, 0, bounds.size.width, VTNavigationBarView::height});
    const auto height = displayMode && displayMode->fixedHeight
                            ? *displayMode->fixedHeight - VTNavigationBarView::height
                            : bounds.size.height - VTNavigationBarView::height;
    innerView_->setFrame({0, VTNavigationBarView::height, bounds.size.width, height});
}
