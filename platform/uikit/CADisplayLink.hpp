#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace UIKit {

// A timer in step with the screen's refresh. Added links fire once per frame on the main loop:
// the window host drives the frames at the screen's rate; headless, tests drive them with
// step(). A link asking for a lower rate than the screen's skips frames to match. Main thread
// only.
class CADisplayLink : public std::enable_shared_from_this<CADisplayLink> {
public:
    using Target = std::function<void(CADisplayLink&)>;

    explicit CADisplayLink(Target target);
    ~CADisplayLink();
    CADisplayLink(const CADisplayLink&) = delete;
    CADisplayLink& operator=(const CADisplayLink&) = delete;

    static std::shared_ptr<CADisplayLink> make(Target target) {
        return std::make_shared<CADisplayLink>(std::move(target));
    }

    // Starts delivering frames (the main run loop is the only one). The run loop keeps the link
    // alive until it is invalidated, as on the platform.
    void addToMainRunLoop();
    // Stops for good and lets go of the target.
    void invalidate();
    bool isValid() const { return valid_; }
    bool isPaused = false;
    // 0: the screen's maximum rate.
    int preferredFramesPerSecond = 0;

    // Of the frame being delivered, in media-clock seconds: when it started, when the next one
    // is due, and the time between the two.
    double timestamp() const { return timestamp_; }
    double targetTimestamp() const { return targetTimestamp_; }
    double duration() const { return duration_; }

    // One frame at the given media time: every running link whose rate is due fires, in the
    // order they were added (also links added or removed while firing take effect next frame).
    static void frame(double now);
    // Headless driving: frames at the screen's rate until `seconds` have passed; returns how many
    // frames were delivered.
    static int step(double seconds);
    // The media time of the last frame delivered.
    static double lastFrameTime();
    // Whether the links of a frame are being fired: what changes now is drawn by that frame.
    static bool isDelivering();
    // Links added and not invalidated.
    static std::size_t activeCount();
    // Of those, the ones not paused: they want the next frame.
    static std::size_t runningCount();
    // Drops every link and resets the frame time (tests).
    static void reset();

private:
    void fire(double now, double frameInterval);
    Target target_;
    bool valid_ = true;
    bool added_ = false;
    double timestamp_ = 0;
    double targetTimestamp_ = 0;
    double duration_ = 0;
    double lastFired_ = -1;
};

}  // namespace UIKit
