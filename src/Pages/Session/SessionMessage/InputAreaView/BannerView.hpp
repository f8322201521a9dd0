#pragma once

#include <memory>
#include <optional>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/UILabel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaViewDelegate.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Views/UIKit/VTImageButton.hpp"
#include "src/foundation/DynamicTextSize.hpp"
#include "src/foundation/Typography.hpp"

// The notice strip at the top of the composer: how much of the context the files take, a tip when
// the model hides them, that they are too large, or that the next message starts a new chat.
// Collapsed without a state; every change animates over 0.3 s and moves the list's insets.
class BannerView : public UIKit::UIView, public DynamicTextSize {
  public:
    BannerView(const std::shared_ptr<InputViewModel>& viewModel,
               std::weak_ptr<InputAreaViewDelegate> delegate);
    static std::shared_ptr<BannerView> make(const std::shared_ptr<InputViewModel>& viewModel,
                                            std::weak_ptr<InputAreaViewDelegate> delegate);
    std::string_view className() const override { return "VTBannerView"; }

    static const Typography::FontStyle& textStyle();

    const std::shared_ptr<UIKit::UIView> wrapper = UIKit::UIView::make();
    const std::shared_ptr<UIKit::UIView> banner = UIKit::UIView::make();
    const std::shared_ptr<UIKit::UILabel> label = UIKit::UILabel::make();
    const std::shared_ptr<VTImageButton> closeButton;
    std::weak_ptr<InputAreaViewDelegate> delegate;

    bool isShown() const { return show_; }
    void setShow(bool show);
    const std::optional<InputViewModel::BannerState>& currentState() const { return currentState_; }

    void bind(const std::shared_ptr<InputViewModel>& viewModel);
    void apply(const std::optional<InputViewModel::BannerState>& state);
    void configure(const InputViewModel::BannerState& state);

    void layoutSubviews() override;
    void contentSizeCategoryDidChange() override;

  private:
    Combine::AnyCancellable stateListener_;
    std::weak_ptr<InputViewModel> viewModel_;
    UIKit::NSLayoutConstraintPtr heightConstraint_;
    UIKit::NSLayoutConstraintPtr labelTrailingConstraintToCloseBtn_;
    UIKit::NSLayoutConstraintPtr labelTrailingConstraintToBanner_;
    std::shared_ptr<UIKit::CAShapeLayer> mask_;
    bool show_ = false;
    std::optional<InputViewModel::BannerState> currentState_;
};
