#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIView.hpp"

class SceneDelegate;
class SessionViewController;
namespace UIKit {
class UIWindow;
}

// The app driven as a person would: signing in with a password on the login screen, typing into
// the chat screen's composer and tapping the screen's controls, each waited for on the main loop.
namespace ChatScript {

// A scripted run fails on a layout fault: a required constraint the engine had to break, which it
// logs naming the constraint and its view. Watching starts with the first call.
void watchLayoutFaults();
// The first fault logged since the last call and how many there were; none when there was none.
std::optional<std::string> takeLayoutFault();

// Runs the main loop with display frames and animations, as a window would, until `done` holds;
// `eachFrame` runs with every frame.
bool runFrames(const std::function<bool()>& done, std::chrono::milliseconds limit,
               const std::function<void()>& eachFrame = nullptr);
// The main loop for a while.
void settle(std::chrono::milliseconds time);

// The chat screen, when the root shows it.
std::shared_ptr<SessionViewController> chatScreen(SceneDelegate& scene);

// Submits the password sign-in on the login screen and waits for the chat screen.
bool signIn(SceneDelegate& scene, const std::string& mobile, const std::string& password,
            std::chrono::milliseconds limit);
// Types the prompt into the composer, sends it and waits until its answer stops streaming.
bool sendPrompt(SceneDelegate& scene, const std::string& prompt, std::chrono::milliseconds limit);

// A finger down and, a moment later, up at the middle of the view, through the window's hit
// testing. An error names what is wrong: the view is not in the window, is hidden, or something
// else takes the touch there.
std::optional<std::string> tap(UIKit::UIWindow& window, const UIKit::UIView& view);
// A finger kept down on a view, through the window's hit testing, while the main loop runs with
// frames and the window's touch time goes on (long presses see it held); lifted where it went down.
class Finger {
  public:
    explicit Finger(UIKit::UIWindow& window) : window_(window) {}
    ~Finger() { lift(); }
    Finger(const Finger&) = delete;
    Finger& operator=(const Finger&) = delete;

    // Puts the finger down on the view; an error says why it cannot reach it.
    std::optional<std::string> press(const UIKit::UIView& view);
    // Holds it there until `done` holds; false when the limit passed first.
    bool holdUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    void lift();

  private:
    UIKit::UIWindow& window_;
    std::optional<UIKit::CGPoint> down_;
};

// Why a touch at the middle of the view would not reach it; none when it would.
std::optional<std::string> untouchable(UIKit::UIWindow& window, const UIKit::UIView& view);

// The views of a kind that show in the window (not hidden, not transparent), in tree order.
template <class View>
std::vector<std::shared_ptr<View>> shownViews(const UIKit::UIView& root) {
    std::vector<std::shared_ptr<View>> found;
    const std::function<void(const std::shared_ptr<UIKit::UIView>&)> walk =
        [&](const std::shared_ptr<UIKit::UIView>& view) {
            if (view->isHidden() || view->alpha() <= 0) return;
            if (auto typed = std::dynamic_pointer_cast<View>(view)) found.push_back(std::move(typed));
            for (const auto& child : view->subviews()) walk(child);
        };
    for (const auto& child : root.subviews()) walk(child);
    return found;
}

}  // namespace ChatScript
