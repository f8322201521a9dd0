#pragma once

#include <functional>
#include <memory>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/CornerInsets.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderButtonUIKitControl.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopViewModel.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTButtonScaledImageConfig.hpp"

// The chat page's top bar in views: open the sidebar (or leave share selection), the title, and
// start a new chat (a blank of the same width in share mode), on one row under the status bar.
// The buttons keep clear of the window's corner controls by the measured corner widths.
class SessionMessageTopBarUIKitView : public UIKit::UIView {
  public:
    SessionMessageTopBarUIKitView(SessionMessageTopBarSource source, std::function<void()> onCreateSession,
                                  std::function<void()> onOpenSider);
    static std::shared_ptr<SessionMessageTopBarUIKitView> make(SessionMessageTopBarSource source,
                                                               std::function<void()> onCreateSession,
                                                               std::function<void()> onOpenSider);
    std::string_view className() const override { return "SessionMessageTopBarUIKitView"; }

    // No width of its own; 44 × the text-size scale + 8 tall, under the top safe area.
    UIKit::CGSize intrinsicContentSize() const override;
    void safeAreaInsetsDidChange() override;

    // The corner widths measured for the window; only a changed width moves a button.
    void updateCornerInsets(const CornerInsets& insets);

    const std::shared_ptr<SessionMessageTopViewModel>& viewModel() const { return viewModel_; }
    const std::shared_ptr<UIKit::UIView>& contentView() const { return contentView_; }
    const std::shared_ptr<VTButton>& leftButton();
    const std::shared_ptr<VTButton>& rightButton();
    const std::shared_ptr<UIKit::UIView>& rightPlaceholder() const { return rightPlaceholder_; }
    const std::shared_ptr<SessionMessageHeaderButtonUIKitControl>& headerControl() const {
        return headerControl_;
    }
    const std::shared_ptr<VTButton::ScaledImageConfig>& leftButtonConfig();

  private:
    void setupViews();
    void bind();
    void updateLeftButton();
    void leftTapped();
    void rightTapped();

    std::shared_ptr<SessionMessageTopViewModel> viewModel_;
    Combine::Cancellables cancellables_;
    std::function<void()> onCreateSession_;
    std::function<void()> onOpenSider_;
    std::shared_ptr<UIKit::UIView> contentView_;
    std::shared_ptr<VTButton::ScaledImageConfig> leftButtonConfig_;
    std::shared_ptr<VTButton> leftButton_;
    std::shared_ptr<VTButton> rightButton_;
    std::shared_ptr<UIKit::UIView> rightPlaceholder_;
    std::shared_ptr<SessionMessageHeaderButtonUIKitControl> headerControl_;
    UIKit::NSLayoutConstraintPtr leftLeadingConstraint_;
    UIKit::NSLayoutConstraintPtr rightTrailingConstraint_;
    UIKit::NSLayoutConstraintPtr rightPlaceholderTrailingConstraint_;
    UIKit::NSLayoutConstraintPtr rightPlaceholderWidthConstraint_;
    UIKit::CGFloat cornerLeadingWidth_ = 0;
    UIKit::CGFloat cornerTrailingWidth_ = 0;
};
