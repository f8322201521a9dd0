#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit/UIViewController.hpp"
#include "src/Views/UIKit/AlertConfig.hpp"
#include "src/Views/UIKit/ShadowView.hpp"
#include "src/Views/UIKit/VTLoginModal2.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

// The root of an alert window: the dimming mask, two soft shadows and the card in the middle of
// the screen; the show, hide and destroy animations; the confirm and cancel actions.
class VTModalViewController : public UIKit::UIViewController {
public:
    static constexpr double animationDuration = 0.24;

    // teardown runs when a destroy that a button started has faded out.
    VTModalViewController(const AlertManagerTypes::AlertConfig& config, std::function<void()> teardown);
    // Creates the controller and wires the card's buttons to it.
    static std::shared_ptr<VTModalViewController> make(const AlertManagerTypes::AlertConfig& config,
                                                       std::function<void()> teardown);
    std::string_view className() const override { return "VTModalViewController"; }

    const std::shared_ptr<VTLoginModal2>& modalView() const { return modalView_; }
    const std::shared_ptr<UIKit::UIView>& maskView() const { return maskView_; }
    const std::vector<std::shared_ptr<ShadowView>>& shadows() const { return shadows_; }
    // The view that carries the card's placement: the glass container around the card on systems
    // with the glass material, the card itself before.
    UIKit::UIView& cardView() const { return *placedCard(); }
    const CurrentValuePublished<bool>& isOkBlockExecuting() const { return isOkBlockExecuting_; }
    bool isDestroying() const { return isDestroying_; }
    bool isHidding() const { return isHidding_; }
    // The card width for a view width: 290 points, 380 from 1024 on.
    static UIKit::CGFloat cardWidth(UIKit::CGFloat viewWidth) { return viewWidth < 1024 ? 290 : 380; }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void animateIn();
    void hide(std::function<void()> completion = {});
    void destroy(std::function<void()> completion = {});

private:
    void confirm();
    void cancel();
    void removeFromWindow();
    void applyWidthRule();

    AlertManagerTypes::AlertConfig config_;
    std::function<void()> teardown_;
    std::shared_ptr<VTLoginModal2> modalView_;
    std::shared_ptr<UIKit::UIView> modalEffectView_;
    std::shared_ptr<UIKit::UIView> placedCard() const {
        return modalEffectView_ ? modalEffectView_ : std::shared_ptr<UIKit::UIView>(modalView_);
    }
    std::shared_ptr<UIKit::UIView> maskView_;
    std::vector<std::shared_ptr<ShadowView>> shadows_;
    CurrentValuePublished<bool> isOkBlockExecuting_{false};
    bool isDestroying_ = false;
    bool isHidding_ = false;
    std::function<void()> destroyCompletion_;
    UIKit::NSLayoutConstraintPtr widthConstraint_;
};
