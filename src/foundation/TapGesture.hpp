#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "platform/uikit/UIView.hpp"

// A tap recogniser whose action is a closure, and which can ignore presses held too long.
class TapGesture : public UIKit::UITapGestureRecognizer {
public:
  // The press is timed here alone: without a limit a press of any length is a tap.
  TapGesture() { maximumPressDuration = std::numeric_limits<double>::infinity(); }
  static std::shared_ptr<TapGesture> make() { return std::make_shared<TapGesture>(); }

  std::optional<double> maxPressDuration() const { return maxPressDuration_; }
  void setMaxPressDuration(std::optional<double> seconds) { maxPressDuration_ = seconds; }
  const std::function<void()>& onTap() const { return onTap_; }
  // The first closure (after none) registers the tap action; replacing it keeps that one
  // registration.
  void setOnTap(std::function<void()> onTap);
  // Media time of the last touch-down.
  double start = 0;

  void touchesBegan(const std::set<UIKit::UITouch*>& touches, const UIKit::UIEvent& event) override;

  // The media clock the press is timed with (tests replace it).
  static std::function<double()>& clock();

private:
    void handleTap();
    std::optional<double> maxPressDuration_;
    std::function<void()> onTap_;
};

// Attaches a single-tap TapGesture running the closure; changes nothing else on the view.
std::shared_ptr<TapGesture> addTapGesture(UIKit::UIView& view, std::function<void()> onTap,
                                          std::optional<double> maxPressDuration = std::nullopt);
// Removes every TapGesture of the view, keeping its other recognisers. Returns the view.
UIKit::UIView& removeTapGestures(UIKit::UIView& view);
