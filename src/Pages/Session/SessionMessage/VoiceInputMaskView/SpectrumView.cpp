/*
 * Draws one layer per level and moves the layers to follow the model. A change of levels or style
 * queues a redraw on the main loop, which sets the bar count first, then colour, then heights,
 * since the last two walk the existing layers. Horizontal positions belong to layoutSubviews and
 * heights to updateHeights, each keeping what the other set. Colour and height animations run
 * under the keys "bg" and "h" while the layer's own values already hold the target.
 */
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/SpectrumView.hpp"

#include <atomic>
#include <cmath>

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/CABasicAnimation.hpp"
#include "platform/uikit/UIAccessibility.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"

using UIKit::CGFloat;

namespace {

std::vector<double> spectrumColorComponents(const UIKit::CGColor& color) {
    return {color.red, color.green, color.blue, color.alpha};
}

// The view or one above it is hidden: nothing of it is on the screen to move.
bool inHiddenTree(const UIKit::UIView& view) {
    for (const UIKit::UIView* v = &view; v; v = v->superviewPointer())
        if (v->isHidden()) return true;
    return false;
}

}  // namespace

SpectrumView::SpectrumView(std::shared_ptr<SpectrumViewModel> viewModel_) : viewModel(std::move(viewModel_)) {
    bind();
}

void SpectrumView::bind() {
    // Either value's change redraws with both current values, on the next turn of the main loop.
    const std::weak_ptr<SpectrumViewModel> model = viewModel;
    auto redraw = [this, model] {
        const auto m = model.lock();
        if (!m) return;
        const auto bars = m->bars.wrappedValue();
        const auto style = m->style.wrappedValue();
        // Set before updateBarCount, which colours new bars from style_.
        style_ = style;
        // Hidden (the overlay at rest), the bars take their values at once and wait for the next
        // layout pass: no one sees a spring or a fade there.
        const bool shown = !inHiddenTree(*this);
        updateBarCount(bars.size(), shown);
        updateColor(style, shown);
        updateHeights(bars, shown);
        if (!shown) setNeedsLayout();
    };
    // The redraw captures a plain this, so a block still queued when the view goes must not run
    // it. Queued blocks hold the flag weakly; the cancellable owns it and clears it on
    // cancellation, which also happens when the view's members are destroyed.
    auto alive = std::make_shared<bool>(true);
    cancellables_.emplace_back([alive] { *alive = false; });
    // Changes of one turn share one redraw: it reads the values as they are by then.
    auto queued = std::make_shared<std::atomic<bool>>(false);
    auto deliver = [redraw, queued, weakAlive = std::weak_ptr<bool>(alive)] {
        if (queued->exchange(true)) return;
        Concurrency::MainActor::post([redraw, queued, weakAlive] {
            // Cleared before the values are read, so a change arriving during the redraw queues
            // another one. Cleared afterwards, that change would be lost.
            queued->store(false);
            if (const auto a = weakAlive.lock(); a && *a) redraw();
        });
    };
    cancellables_.push_back(viewModel->bars.sink([deliver](const std::vector<CGFloat>&) { deliver(); }));
    cancellables_.push_back(viewModel->style.sink([deliver](SpectrumViewModel::Style) { deliver(); }));
}

UIKit::UIColor SpectrumView::color(SpectrumViewModel::Style style) {
    using UIKit::UIColor;
    switch (style) {
        case SpectrumViewModel::Style::normal:
            return UIColor::dynamic(UIColor(0.2590, 0.4310, 0.9961), UIColor(0.4039, 0.6000, 0.9961));
        case SpectrumViewModel::Style::willCancel:
            return UIColor::dynamic(UIColor(0.9373, 0.2667, 0.2667), UIColor(0.9490, 0.3529, 0.3529));
        case SpectrumViewModel::Style::slowLoading:
            return UIColor::dynamic(UIColor(0.4888, 0.4992, 0.5200), UIColor(0.7255, 0.7294, 0.7333));
    }
    return UIColor(0, 0, 0);
}

CGFloat SpectrumView::barHeight(CGFloat value) {
    // NaN needs its own test: it fails both comparisons and would reach the formula, giving a NaN
    // height. A level of 0.5 gives 6 + 36 * 0.5 = 24.
    if (std::isnan(value) || value >= 1) return maxBarHeight;
    if (value < 0) return minBarHeight;
    return minBarHeight + (maxBarHeight - minBarHeight) * value;
}

UIKit::CGSize SpectrumView::intrinsicContentSize() const {
    const auto n = static_cast<CGFloat>(barLayers_.size());
    // Five bars take 5 * 2 + 4 * 3 = 22 points. Without the empty case, no bars would give a width
    // of -3.
    const CGFloat width = barLayers_.empty() ? 0 : n * barWidth + (n - 1) * spacing;
    return {width, maxBarHeight};
}

void SpectrumView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGFloat mid = bounds().size.height / 2;
    for (std::size_t i = 0; i < barLayers_.size(); ++i) {
        auto& bar = *barLayers_[i];
        const auto size = bar.frame().size;
        // Bars sit 5 points apart: the one at index 2 is centred at 2 * 5 + 1 = 11. The size is
        // carried over, so a layout pass doesn't disturb the current level.
        const CGFloat centerX = static_cast<CGFloat>(i) * (barWidth + spacing) + barWidth / 2;
        bar.setFrame({{centerX - size.width / 2, mid - size.height / 2}, size});
    }
}

void SpectrumView::updateBarCount(std::size_t count, bool layOutNow) {
    if (barLayers_.size() == count) return;
    const auto shown = themedCGColor(color(style_));
    while (barLayers_.size() < count) {
        auto bar = UIKit::CALayer::make();
        bar->cornerRadius = 0.5;
        bar->masksToBounds = true;
        const auto frame = bar->frame();
        bar->setFrame({frame.origin, {barWidth, frame.size.height}});
        bar->backgroundColor = shown;
        layer()->addSublayer(bar);
        barLayers_.push_back(std::move(bar));
    }
    // Bars leave from the end, so those that remain keep their index and with it their level.
    while (barLayers_.size() > count) {
        barLayers_.back()->removeFromSuperlayer();
        barLayers_.pop_back();
    }
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    // New bars need their x before updateHeights runs, because it keeps each bar's horizontal
    // centre as it finds it.
    if (layOutNow) layoutIfNeeded();
}

void SpectrumView::applyThemeColor() {
    const auto shown = themedCGColor(color(style_));
    for (const auto& bar : barLayers_) {
        // A fade still running would go on showing colours resolved for the previous theme.
        bar->removeAnimationForKey("bg");
        bar->backgroundColor = shown;
    }
}

void SpectrumView::updateColor(SpectrumViewModel::Style style, bool animated) {
    const auto target = themedCGColor(color(style));
    const bool animate = animated && !UIKit::UIAccessibility::isReduceMotionEnabled();
    for (const auto& bar : barLayers_) {
        if (animate) {
            // An interrupted fade continues from the colour on screen; the layer's own colour
            // already holds the earlier target and would make a jump.
            std::vector<double> from;
            if (const auto shown = bar->presentationValue("backgroundColor"))
                if (const auto* components = std::get_if<std::vector<double>>(&*shown)) from = *components;
            if (from.empty() && bar->backgroundColor) from = spectrumColorComponents(*bar->backgroundColor);
            UIKit::CABasicAnimation animation("backgroundColor");
            if (!from.empty()) animation.fromValue = from;
            animation.toValue = spectrumColorComponents(target);
            animation.duration = 0.1;
            animation.timingFunction = UIKit::CAMediaTimingFunction::easeInEaseOut();
            bar->addAnimation(animation, "bg");
        } else {
            bar->removeAnimationForKey("bg");
        }
        // Set with or without a fade: once the animation is removed, the layer shows this value.
        bar->backgroundColor = target;
    }
}

void SpectrumView::updateHeights(const std::vector<CGFloat>& values, bool animated) {
    const CGFloat mid = bounds().size.height / 2;
    const bool animate = animated && !UIKit::UIAccessibility::isReduceMotionEnabled();
    const auto spring = barSpring();
    // The spring gets its full settling time as duration, so it isn't cut off before coming to
    // rest.
    const double settling = animate ? spring.settlingDuration() : 0;
    for (std::size_t i = 0; i < barLayers_.size(); ++i) {
        auto& bar = *barLayers_[i];
        // Bars beyond the given values rest at the minimum height, and surplus values are ignored.
        const CGFloat h = i < values.size() ? barHeight(values[i]) : minBarHeight;
        const auto frame = bar.frame();
        if (animate) {
            // As with the colour, a new level starts from the height on screen, so fast changes
            // don't make the bar jump to the previous target first.
            double from = frame.size.height;
            if (const auto shown = bar.presentationValue("bounds.size.height"))
                if (const auto* number = std::get_if<double>(&*shown)) from = *number;
            UIKit::CABasicAnimation animation("bounds.size.height");
            animation.fromValue = from;
            animation.toValue = static_cast<double>(h);
            animation.spring = spring;
            animation.duration = settling;
            bar.removeAnimationForKey("h");
            bar.addAnimation(animation, "h");
        } else {
            // A spring left from before would end at a level the model no longer holds.
            bar.removeAnimationForKey("h");
        }
        // With a view 42 high and a bar of 24, the frame's y is 21 - 12 = 9, which keeps the bar
        // centred on the middle line.
        const CGFloat centerX = frame.midX();
        bar.setFrame({{centerX - barWidth / 2, mid - h / 2}, {barWidth, h}});
    }
}
