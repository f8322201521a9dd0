#pragma once

#include <memory>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/ShadowView.hpp"
#include "src/foundation/Themable.hpp"

class MessageViewModel;

// The layer behind the chat page's bottom bar: a floating card with rounded corners, a border and
// soft shadows all round, or a flat strip in the page colour while the account is muted or messages are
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
    // The main shadow, then the right-hand and the left-hand ones, then the one shown only under a
    // glass material.
    const std::shared_ptr<ShadowView>& shadowView1() const { return shadowView1_; }
    const std::shared_ptr<ShadowView>& shadowView2() const { return shadowView2_; }
    const std::shared_ptr<ShadowView>& shadowView3() const { return shadowView3_; }
    const std::shared_ptr<ShadowView>& glassShadowView() const { return glassShadowView_; }
    // The platform draws no glass material, so the card is always the opaque, bordered one.
    static bool isGlassUsable() { return false; }
    // The card, unless muted or in share mode.
    bool isCard() const;

    void updateAppearance();
    void themeDidChange() override;

  private:
    void bind();

    const std::shared_ptr<MessageViewModel> viewModel_;
    std::vector<ShadowView*> shadowViews() const;

    std::shared_ptr<UIKit::UIView> overlayView_;
    std::shared_ptr<ShadowView> shadowView1_;
    std::shared_ptr<ShadowView> shadowView2_;
    std::shared_ptr<ShadowView> shadowView3_;
    std::shared_ptr<ShadowView> glassShadowView_;
    std::shared_ptr<UIKit::UIView> inputContentView_;
    std::shared_ptr<UIKit::UIView> inputContentContainerView_;
    Combine::Cancellables cancels_;
};
