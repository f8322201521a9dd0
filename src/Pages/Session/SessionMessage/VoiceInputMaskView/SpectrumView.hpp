#pragma once

#include <memory>
#include <vector>

#include "platform/combine/AnyCancellable.hpp"
#include "platform/uikit/CABasicAnimation.hpp"
#include "platform/uikit/CALayer.hpp"
#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/SpectrumViewModel.hpp"
#include "src/foundation/Themable.hpp"

// The level bars of hold-to-talk: thin, vertically centred layers whose heights follow the model's
// levels and whose colour follows its style (blue, red to cancel, grey for a slow start).
class SpectrumView : public UIKit::UIView, public Themable {
  public:
    static constexpr UIKit::CGFloat barWidth = 2.0;
    static constexpr UIKit::CGFloat spacing = 3.0;
    static constexpr UIKit::CGFloat minBarHeight = 6.0;
    static constexpr UIKit::CGFloat maxBarHeight = 42.0;

    explicit SpectrumView(std::shared_ptr<SpectrumViewModel> viewModel);
    std::string_view className() const override { return "VTSpectrumView"; }

    const std::shared_ptr<SpectrumViewModel> viewModel;
    const std::vector<std::shared_ptr<UIKit::CALayer>>& barLayers() const { return barLayers_; }
    SpectrumViewModel::Style style() const { return style_; }

    UIKit::CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;
    void themeDidChange() override { applyThemeColor(); }

    // layOutNow: places the bars at once; else at the next layout pass.
    void updateBarCount(std::size_t count, bool layOutNow = true);
    void applyThemeColor();
    void updateColor(SpectrumViewModel::Style style, bool animated);
    void updateHeights(const std::vector<UIKit::CGFloat>& values, bool animated);

    // A level as a bar height: 6 to 42 points, the top for levels of 1 and above and for NaN.
    static UIKit::CGFloat barHeight(UIKit::CGFloat value);
    static UIKit::UIColor color(SpectrumViewModel::Style style);
    // The stiff, well-damped spring a bar follows a new level with.
    static UIKit::CASpring barSpring() { return {.mass = 1, .stiffness = 1200, .damping = 95, .initialVelocity = 0}; }

  private:
    void bind();

    std::vector<Combine::AnyCancellable> cancellables_;
    std::vector<std::shared_ptr<UIKit::CALayer>> barLayers_;
    SpectrumViewModel::Style style_ = SpectrumViewModel::Style::normal;
};
