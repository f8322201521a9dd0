/*
 * Joins the input model's send state to a tappable view: make builds and subscribes it, update
 * redraws it, and the two hit-test overrides decide which touches it takes.
 */
#pragma once

#include <functional>
#include <memory>

#include "platform/combine/AnyCancellable.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"
#include "src/foundation/DynamicTextSize.hpp"

// The round button at the end of the action row: send, loading (spinning) or stop, dimmed while
// sending is refused. Never disabled: every tap goes to onTap, and the composer decides.
class SendButton : public UIKit::UIView, public DynamicTextSize {
  public:
    // Doesn't subscribe to the model, so a button built this way shows no state until update is
    // called.
    SendButton(std::shared_ptr<InputViewModel> inputViewModel, std::function<void()> onTap);
    static std::shared_ptr<SendButton> make(std::shared_ptr<InputViewModel> inputViewModel,
                                            std::function<void()> onTap);
    std::string_view className() const override { return "VTSendButton"; }

    static UIKit::UIColor brandBlue();

    // True while the spin runs: startLoadingAnimation sets it, and update clears it on a state
    // other than Loading.
    bool isLoading() const { return isLoading_; }
    const std::shared_ptr<InputViewModel> inputViewModel;
    const std::shared_ptr<VTImageButton> sendButton;
    UIKit::UIEdgeInsets pointInsideExtendedEdgeInsets;

    virtual void update(const InputViewModel::SendButtonState& state);
    virtual void startLoadingAnimation();

    // Three points wider on each side than the 30-point circle inside.
    UIKit::CGSize intrinsicContentSize() const override { return {36, 36}; }
    void layoutSubviews() override;
    bool pointInside(UIKit::CGPoint point, const UIKit::UIEvent* event) const override;
    std::shared_ptr<UIKit::UIView> hitTest(UIKit::CGPoint point, const UIKit::UIEvent* event) override;
    void contentSizeCategoryDidChange() override;

  private:
    void bind();

    bool isLoading_ = false;
    // Stays true after the first CanSend.
    bool sendPicturesAsked_ = false;
    // Holds the state subscription, which ends when this is destroyed.
    Combine::AnyCancellable stateListener_;
    std::function<void()> onTap_;
};
