#pragma once

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIView.hpp"

#include <functional>
#include <optional>

// Whether a drag that began on a control (a button or the composer) is meant as a scroll or a slide,
// told by its timing: it is one only when it comes within 0.3 s of touch-down and moves faster than
// 120 points per second, both on average since touch-down and at the moment. The list with buttons in
// its rows and the sliding sidebar ask it the same way. Main thread.
class TouchIntention {
  public:
    static constexpr double maximumDelay = 0.3;
    static constexpr double minimumSpeed = 120;

    // Notes a touch-down: where and when when it landed on a control, else clears the note.
    void touchBegan(bool onControl, UIKit::CGPoint location);
    void clear();
    bool hasRecord() const { return touchStartTime_.has_value() && touchStartLocation_.has_value(); }
    const std::optional<double>& touchStartTime() const { return touchStartTime_; }
    const std::optional<UIKit::CGPoint>& touchStartLocation() const { return touchStartLocation_; }

    // Whether no more than 0.3 s passed since the noted touch-down.
    bool isWithinDelay() const;
    // The smaller of the average speed since the noted touch-down (to `location`) and the length of
    // `velocity`: the average when it is less than that length, else the length (so an average that is
    // not a number gives the length).
    double speed(UIKit::CGPoint location, UIKit::CGPoint velocity) const;
    // A noted touch-down, within the delay, and a speed above 120 points per second.
    bool isQuickFlick(UIKit::CGPoint location, UIKit::CGPoint velocity) const;

    // Whether the view, or a responder above it, is a button.
    static bool isOnButton(const UIKit::UIView* view);
    // Whether the view, or a view on its responder chain, is of the named class.
    static bool isInViewNamed(const UIKit::UIView* view, std::string_view className);

    // The media clock, in seconds (tests replace it).
    static std::function<double()>& clock();

  private:
    std::optional<double> touchStartTime_;
    std::optional<UIKit::CGPoint> touchStartLocation_;
};
