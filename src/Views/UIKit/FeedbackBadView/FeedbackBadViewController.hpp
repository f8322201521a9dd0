#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/uikit/UIViewController.hpp"
#include "src/Views/UIKit/FeedbackBadView/FeedbackBadView.hpp"

class VTNavigationBarView;

// The negative-feedback sheet: a title bar over the tags, the comment and the submit button.
class FeedbackBadViewController : public UIKit::UIViewController {
  public:
    struct DisplayMode {
        // A fixed sheet height; absent: the button rides on the keyboard or the bottom safe area.
        std::optional<UIKit::CGFloat> fixedHeight;
        static DisplayMode fixed(UIKit::CGFloat height) { return {height}; }
        static DisplayMode stickyButton() { return {}; }
    };

    static std::shared_ptr<FeedbackBadViewController> make(FeedbackBadView::OnCommit onCommit,
                                                           std::function<void()> onCancel);
    std::string_view className() const override { return "FeedbackBadViewController"; }

    // Set by the presenter before the view loads; a view loaded without one lays out as sticky.
    std::optional<DisplayMode> displayMode;
    FeedbackBadView& innerView() { return *innerView_; }
    VTNavigationBarView& navigationBarView() { return *navigationBarView_; }

    void viewDidLoad() override;

  private:
    FeedbackBadViewController(FeedbackBadView::OnCommit onCommit, std::function<void()> onCancel);

    std::shared_ptr<FeedbackBadView> innerView_;
    std::shared_ptr<VTNavigationBarView> navigationBarView_;
};
