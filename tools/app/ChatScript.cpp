#include "tools/app/ChatScript.hpp"

#include <cstdio>

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/CADisplayLink.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UITextView.hpp"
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

std::shared_ptr<SessionViewController> scriptChatScreen(SceneDelegate& scene) {
    const auto root = scriptRoot(scene);
    if (!root || root->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<SessionViewController>(root->viewControllers().back());
}

}  // namespace

namespace ChatScript {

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
    if (scriptChatScreen(scene)) return true;
    const auto root = scriptRoot(scene);
    if (!root || root->viewControllers().empty()) return false;
    const auto login = std::dynamic_pointer_cast<LoginViewController>(root->viewControllers().front());
    if (!login) return false;
    login->vm()->loginWithPassword("", mobile, password);
    return runFrames([&] { return scriptChatScreen(scene) != nullptr; }, limit);
}

bool sendPrompt(SceneDelegate& scene, const std::string& prompt, std::chrono::milliseconds limit) {
    const auto screen = scriptChatScreen(scene);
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
