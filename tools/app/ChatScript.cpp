#include "tools/app/ChatScript.hpp"

#include <cstdio>

#include "platform/concurrency/MainActor.hpp"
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

std::shared_ptr<SessionViewController> chatScreen(SceneDelegate& scene) {
    const auto root = scriptRoot(scene);
    if (!root || root->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<SessionViewController>(root->viewControllers().back());
}

void settle(std::chrono::milliseconds time) {
    runFrames([] { return false; }, time);
}

bool runFrames(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    const auto seconds = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double last = seconds();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > limit) return false;
        Concurrency::MainActor::runFor(std::chrono::milliseconds(16));
        const double now = seconds();
        UIKit::UIAnimationClock::advance(now - last);
        last = now;
        UIKit::CADisplayLink::frame(now);
    }
    return true;
}

bool signIn(SceneDelegate& scene, const std::string& mobile, const std::string& password,
            std::chrono::milliseconds limit) {
    if (chatScreen(scene)) return true;
    const auto root = scriptRoot(scene);
    if (!root || root->viewControllers().empty()) return false;
    const auto login = std::dynamic_pointer_cast<LoginViewController>(root->viewControllers().front());
    if (!login) return false;
    login->vm()->loginWithPassword("", mobile, password);
    return runFrames([&] { return chatScreen(scene) != nullptr; }, limit);
}

std::optional<std::string> untouchable(UIKit::UIWindow& window, const UIKit::UIView& view) {
    window.layoutIfNeeded();
    if (view.window() != &window) return "it is not on the screen";
    for (const UIKit::UIView* v = &view; v; v = v->superviewPointer())
        if (v->isHidden() || v->alpha() <= 0) return "it is hidden";
    const auto size = view.bounds().size;
    const auto point = view.convertPointTo({size.width / 2, size.height / 2}, nullptr);
    const auto hit = window.hitTest(point, nullptr);
    for (const UIKit::UIView* v = hit.get(); v; v = v->superviewPointer())
        if (v == &view) return std::nullopt;
    return "the touch goes to " + std::string(hit ? hit->className() : std::string_view("nothing"));
}

std::optional<std::string> tap(UIKit::UIWindow& window, const UIKit::UIView& view) {
    if (auto error = untouchable(window, view)) return error;
    const auto size = view.bounds().size;
    const auto point = view.convertPointTo({size.width / 2, size.height / 2}, nullptr);
    // The touch's times are the main loop's, as the window's are.
    static const auto start = std::chrono::steady_clock::now();
    const auto now = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    window.sendTouch(1, UIKit::UITouchPhase::began, point, now());
    settle(std::chrono::milliseconds(40));
    window.sendTouch(1, UIKit::UITouchPhase::ended, point, now());
    settle(std::chrono::milliseconds(60));
    return std::nullopt;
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
    if (!runFrames([&] { return streaming.wrappedValue(); }, limit)) {
        std::fputs("the answer did not start\n", stderr);
        return false;
    }
    return runFrames([&] { return !streaming.wrappedValue(); }, limit);
}

}  // namespace ChatScript
