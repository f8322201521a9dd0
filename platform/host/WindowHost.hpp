#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/FrameDamage.hpp"

namespace UIKit {
class UIWindow;
}

namespace Render {

// Shows the application's windows in a phone-sized desktop window: the visible windows in level
// order, redrawn at the screen's rate while anything changes. The mouse acts as one finger, the
// wheel scrolls the scroll view under the pointer, typed text goes to the focused text input, and
// the on-screen keyboard is drawn while it is up. A touch goes to what was under it in the frame the
// person saw, or nowhere: one that waited through a long turn and finds the views changed under it
// is dropped. While the host runs, animations take real time: the animation clock is stepped each
// frame and display links fire on the frames. At rest the loop sleeps until a job, a timer or the
// desktop's next event; a hidden or minimised window draws nothing and wakes for those alone. Main
// thread only.
class WindowHost {
public:
    struct Options {
        std::string title = "Vantorel";
        // Pixels per point of the desktop window (the screen's own scale is far too big for it).
        double windowScale = 1;
        // Stop after this long (smoke tests); run until the window closes otherwise.
        std::optional<double> runSeconds;
    };

    // Fails (with SDL's reason) when no window can be opened.
    static std::expected<std::unique_ptr<WindowHost>, std::string> open(const Options& options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // The main loop: events, main-actor jobs, frames. Returns when the window closes, stop() is
    // called or the run time is over; the number of frames drawn.
    int run();
    void stop();
    // One turn of the main loop: jobs run as they come until the next frame is due (an interval
    // after the last one); then the frame is drawn at once if anything may look different (a job
    // ran, an event waits, something moves on its own). Otherwise it sleeps until a job or an event
    // comes, or the deadline when one is given, and draws as soon as one has. Whether a frame was
    // drawn (not when the deadline passed first).
    bool turn(std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);
    // One turn of the loop at the given media time (tests drive it).
    void frame(double now);
    // The parts of the window the last frame drew again (the whole window when it drew everything,
    // none when nothing looked different): a frame draws only where views changed.
    const std::vector<PixelRect>& lastDrawn() const;
    // What the last frame did besides drawing: the views its measure looked at, the layout passes it
    // ran, the mask layers it painted and the views whose places it took for the touches to come
    // (none while no view moved).
    struct FrameWork {
        std::size_t viewsMeasured = 0;
        std::uint64_t layoutPasses = 0;
        unsigned long long masksPainted = 0;
        std::size_t viewsRecorded = 0;
    };
    const FrameWork& lastFrameWork() const;

private:
  bool wantsFrame();
  void deliverInput(const std::vector<UIKit::UIWindow*>& windows, double now);
  struct Impl;
  explicit WindowHost(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace Render
