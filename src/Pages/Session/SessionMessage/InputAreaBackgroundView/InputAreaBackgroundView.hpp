#pragma once

#include <memory>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/foundation/Themable.hpp"

class MessageViewModel;

// The layer behind the chat page's bottom bar: a floating card with rounded corners, a border and
// a soft shadow, or a flat strip in the page colour while the account is muted or messages are
// being selected for sharing. The bottom bar lives in its content container.
class InputAreaBackgroundView : public UIKit::UIView, public Themable {
  public:
    static constexpr UIKit::CGFloat cornerRadius = 26;

    explicit InputAreaBackgroundView(std::shared_ptr<MessageViewModel> viewModel);
    static std::shared_ptr<InputAreaBackgroundView> make(std::shared_ptr<MessageViewModel> viewModel);
    std::string_view className() const override { return "InputAreaBackgroundView"; }

    const std::shared_ptr<UIKit::UIView>& inputContentContainerView() const {
        return inputContentContainerView_;
    }
    const std::shared_ptr<UIKit::UIView>& overlayView() const { return overlayView_; }
    const std::shared_ptr<UIKit::UIView>& shadowView() const { return shadowView_; }
    // The card, unless muted or in share mode.
    bool isCard() const;

    void updateAppearance();
    void themeDidChange() override;
    void layoutSubviews() override;

  private:
    void bind();

    const std::shared_ptr<MessageViewModel> viewModel_;
    std::shared_ptr<UIKit::UIView> shadowView_;
    std::shared_ptr<UIKit::UIView> overlayView_;
    std::shared_ptr<UIKit::UIView> inputContentContainerView_;
    Combine::Cancellables cancels_;
};
