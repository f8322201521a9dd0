/*
 * Puts the feedback content under a title bar and sizes it for the sheet's display mode. The
 * constructor passes both callbacks straight to the content view, so this controller keeps
 * neither. The factory adds the title bar afterwards, because its close action needs a weak
 * pointer to the finished controller. When the view loads, the display mode decides both the
 * content's vertical constraint and where the submit button sits.
 */
#include "src/Views/UIKit/FeedbackBadView/FeedbackBadViewController.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "src/Views/UIKit/FeedbackBadView/FeedbackTag.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarView.hpp"

std::shared_ptr<FeedbackBadViewController> FeedbackBadViewController::make(FeedbackBadView::OnCommit onCommit,
                                                                           std::function<void()> onCancel) {
    auto controller = std::shared_ptr<FeedbackBadViewController>(
        new FeedbackBadViewController(std::move(onCommit), std::move(onCancel)));
    // The controller owns the bar and the bar gets this closure, so a strong capture would keep
    // both alive for good.
    const std::weak_ptr<FeedbackBadViewController> weak = controller;
    // Closing dismisses without the cancel callback.
    controller->navigationBarView_ =
        VTNavigationBarView::make(Foundation::localizedString("messageFeedback"), [weak] {
            if (const auto self = weak.lock()) self->dismiss(true);
        });
    return controller;
}

FeedbackBadViewController::FeedbackBadViewController(FeedbackBadView::OnCommit onCommit,
                                                     std::function<void()> onCancel)
    : innerView_(FeedbackBadView::make(std::move(onCommit), std::move(onCancel))) {}

void FeedbackBadViewController::viewDidLoad() {
    UIKit::UIViewController::viewDidLoad();
    auto& root = *view();
    root.addSubview(navigationBarView_);
    root.addSubview(innerView_);
    root.setBackgroundColor(feedbackSheetColor(0xFFFFFF, 0x292929));
    auto& content = *innerView_;
    navigationBarView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    content.setTranslatesAutoresizingMaskIntoConstraints(false);
    std::vector<UIKit::NSLayoutConstraintPtr> constraints{
        navigationBarView_->topAnchor().constraintEqualTo(root.topAnchor()),
        navigationBarView_->leadingAnchor().constraintEqualTo(root.leadingAnchor()),
        navigationBarView_->trailingAnchor().constraintEqualTo(root.trailingAnchor()),
        content.leadingAnchor().constraintEqualTo(root.leadingAnchor()),
        content.trailingAnchor().constraintEqualTo(root.trailingAnchor()),
        content.topAnchor().constraintEqualTo(navigationBarView_->bottomAnchor()),
    };
    // Read here and not again in this class, so a mode set after the view has loaded changes
    // nothing.
    const auto fixedHeight = displayMode ? displayMode->fixedHeight : std::nullopt;
    // The fixed height covers the whole sheet, so the bar's share is taken off for the content.
    // Otherwise the content stretches to the root's bottom.
    if (fixedHeight)
        constraints.push_back(
            content.heightAnchor().constraintEqualToConstant(*fixedHeight - VTNavigationBarView::height));
    else
        constraints.push_back(content.bottomAnchor().constraintEqualTo(root.bottomAnchor()));
    UIKit::NSLayoutConstraint::activate(constraints);
    content.applyLayout(!fixedHeight);
}
