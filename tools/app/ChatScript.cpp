/*
 * Drives the app's screens from a script by turning the main loop itself and feeding in sign-ins,
 * text and touches. The waits here come down to runFrames, which alternates main-actor work with
 * animation and display-link frames until a condition holds or time runs out. Touches pass through
 * the window's hit testing, after untouchable has said that the view can be reached. Layout faults
 * are gathered on the side by a log watcher and handed over, then cleared, by takeLayoutFault.
 */
#include "tools/app/ChatScript.hpp"

#include <cstdio>
#include <mutex>

#include "platform/concurrency/Clock.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Login/LoginViewController.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/app/Shell/RootViewController.hpp"
#include "src/app/Shell/SceneDelegate.hpp"

namespace {

std::shared_ptr<RootViewController> scriptRoot(SceneDelegate& scene) {
    return scene.window ? std::dynamic_pointer_cast<RootViewController>(scene.window->rootViewController())
                        : nullptr;
}

}  // namespace

namespace ChatScript {

namespace {

// The mutex keeps the text and the count in step between the log watcher, which fills them, and
// takeLayoutFault, which empties them.
struct LayoutFaults {
    std::mutex mutex;
    std::optional<std::string> first;
    int count = 0;
};

LayoutFaults& layoutFaults() {
    static LayoutFaults faults;
    return faults;
}

}  // namespace

void watchLayoutFaults() {
    Foundation::setLogWatcher([](Foundation::LogLevel, std::string_view line) {
        // Faults are recognised by these words in the log line, so a new wording in the layout
        // engine's message would let them pass uncounted.
        if (line.find("breaking constraint") == std::string_view::npos) return;
        auto& faults = layoutFaults();
        std::lock_guard lock(faults.mutex);
        if (!faults.first) faults.first = std::string(line);
        ++faults.count;
    });
}

std::optional<std::string> takeLayoutFault() {
    auto& faults = layoutFaults();
    std::lock_guard lock(faults.mutex);
    if (!faults.first) return std::nullopt;
    std::string fault = "a layout constraint could not be satisfied (" + std::to_string(faults.count) +
                        " in all): " + *faults.first;
    faults.first.reset();
    faults.count = 0;
    return fault;
}

std::shared_ptr<SessionViewController> chatScreen(SceneDelegate& scene) {
    const auto root = scriptRoot(scene);
    if (!root || root->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<SessionViewController>(root->viewControllers().back());
}

void settle(std::chrono::milliseconds time) {
    // The condition never holds, so this runs for the whole time and the false that comes back
    // means nothing.
    runFrames([] { return false; }, time);
}

bool runFrames(const std::function<bool()>& done, std::chrono::milliseconds limit,
               const std::function<void()>& eachFrame) {
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double last = seconds();
    while (!done()) {
        // The condition is tested before the limit, so one that holds already returns true without
        // a frame, and one met during the last frame still counts.
        if (std::chrono::steady_clock::now() - start > limit) return false;
        Concurrency::MainActor::runFor(std::chrono::milliseconds(16));
        const double now = seconds();
        // Animations move by the time that really passed since the last frame, so a turn that took
        // 50 ms moves them by 50 ms and not by 16.
        UIKit::UIAnimationClock::advance(now - last);
        last = now;
        UIKit::CADisplayLink::frame(now);
        if (eachFrame) eachFrame();
    }
    return true;
}

bool signIn(SceneDelegate& scene, const std::string& mobile, const std::string& password,
            std::chrono::milliseconds limit) {
    // With the chat screen up there is nothing to submit. Otherwise the login screen must be the
    // root's first controller, and success is seen only by the chat screen appearing, so a refused
    // password shows up as the limit passing.
    if (chatScreen(scene)) return true;
    const auto root = scriptRoot(scene);
    if (!root || root->viewControllers().empty()) return false;
    const auto login = std::dynamic_pointer_cast<LoginViewController>(root->viewControllers().front());
    if (!login) return false;
    login->vm()->loginWithPassword("", mobile, password);
    return runFrames([&] { return chatScreen(scene) != nullptr; }, limit);
}

namespace {

// Where a finger on the view reaches it: its middle, else the first point of a grid over it (a
// person touches the part that shows).
std::optional<UIKit::CGPoint> touchPoint(UIKit::UIWindow& window, const UIKit::UIView& view) {
    const auto size = view.bounds().size;
    const auto reaches = [&](UIKit::CGPoint local) {
        const auto point = view.convertPointTo(local, nullptr);
        const auto hit = window.hitTest(point, nullptr);
        // A hit on a subview counts as reaching the view, so the climb goes from the hit view up
        // through its superviews.
        for (const UIKit::UIView* v = hit.get(); v; v = v->superviewPointer())
            if (v == &view) return true;
        return false;
    };
    if (reaches({size.width / 2, size.height / 2}))
        return view.convertPointTo({size.width / 2, size.height / 2}, nullptr);
    for (int row = 1; row < 8; ++row)
        for (int column = 1; column < 8; ++column) {
            // The grid keeps off the edges: a view 80 wide is tried at 10, 20 and so on to 70, row
            // by row from the top.
            const UIKit::CGPoint local{size.width * column / 8, size.height * row / 8};
            if (reaches(local)) return view.convertPointTo(local, nullptr);
        }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> untouchable(UIKit::UIWindow& window, const UIKit::UIView& view) {
    window.layoutIfNeeded();
    if (view.window() != &window) return "it is not on the screen";
    for (const UIKit::UIView* v = &view; v; v = v->superviewPointer())
        if (v->isHidden() || v->alpha() <= 0) return "it is hidden";
    if (touchPoint(window, view)) return std::nullopt;
    const auto size = view.bounds().size;
    // The report follows the middle of the view, naming the view hit there and then its
    // superviews, outwards.
    const auto point = view.convertPointTo({size.width / 2, size.height / 2}, nullptr);
    const auto hit = window.hitTest(point, nullptr);
    std::string path;
    for (const UIKit::UIView* v = hit.get(); v; v = v->superviewPointer()) {
        if (!path.empty()) path += " in ";
        path += v->className();
    }
    return "the touch goes to " + (path.empty() ? std::string("nothing") : path);
}

std::optional<std::string> tap(UIKit::UIWindow& window, const UIKit::UIView& view) {
    if (auto error = untouchable(window, view)) return error;
    // Dereferencing is sound because untouchable returned no error, which means that touchPoint
    // found a point. The result tells that the touch was delivered, not that the control acted on
    // it.
    const auto point = *touchPoint(window, view);
    // The touch's times are the window host's clock.
    window.sendTouch(1, UIKit::UITouchPhase::began, point, Concurrency::currentMediaTime());
    settle(std::chrono::milliseconds(40));
    window.sendTouch(1, UIKit::UITouchPhase::ended, point, Concurrency::currentMediaTime());
    settle(std::chrono::milliseconds(60));
    return std::nullopt;
}

std::optional<std::string> Finger::press(const UIKit::UIView& view) {
    if (down_) return "the finger is down already";
    if (auto error = untouchable(window_, view)) return error;
    // The window point is kept rather than the view, so lift ends the touch where it began even
    // when the view has moved or gone.
    down_ = *touchPoint(window_, view);
    window_.sendTouch(1, UIKit::UITouchPhase::began, *down_, Concurrency::currentMediaTime());
    return std::nullopt;
}

bool Finger::holdUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return runFrames(done, limit, [this] { window_.advanceTouchTime(Concurrency::currentMediaTime()); });
}

void Finger::lift() {
    // Lifting twice does nothing, which lets the destructor call this after an explicit lift.
    if (!down_) return;
    window_.sendTouch(1, UIKit::UITouchPhase::ended, *down_, Concurrency::currentMediaTime());
    down_.reset();
    settle(std::chrono::milliseconds(60));
}

bool sendPrompt(SceneDelegate& scene, const std::string& prompt, std::chrono::milliseconds limit) {
    const auto screen = chatScreen(scene);
    if (!screen) return false;
    const auto& page = screen->main();
    auto* composer = page->composer();
    if (!composer) return false;
    const auto& text = composer->textInputView()->textView();
    text->becomeFirstResponder();
    text->insertText(prompt);
    runFrames([] { return false; }, std::chrono::milliseconds(100));
    composer->onSendTapped();
    const auto& streaming = page->viewModel()->sessionBinding.hasStoppableStream;
    // The start is awaited first, since a wait for "not streaming" would be met at once before the
    // answer begins. Both waits get the full limit, so the call may take about twice as long.
    if (!runFrames([&] { return streaming.wrappedValue(); }, limit)) {
        std::fputs("the answer did not start\n", stderr);
        return false;
    }
    return runFrames([&] { return !streaming.wrappedValue(); }, limit);
}

}  // namespace ChatScript
