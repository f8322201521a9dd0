/*
 * Shows modal alerts, each in a window of its own, and keeps them in a stack whose last entry is
 * the alert in front. show() hides the controllers below, pushes the new entry and animates it in.
 * Releasing the handle posts dismiss(), which destroys the controller and ends in finish(); the
 * teardown given to the controller runs the config's completion first and then the same finish().
 * Apart from reset(), finish() is where entries leave the stack, and where the alert underneath
 * comes back.
 */
#include "src/Views/UIKit/AlertManager.hpp"

#include <algorithm>
#include <functional>

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Views/UIKit/ThemeAdapter.hpp"
#include "src/Views/UIKit/VTModalViewController.hpp"

using namespace UIKit;

AlertManager& AlertManager::shared() {
    static AlertManager instance;
    return instance;
}

AlertManager::Dismissable::~Dismissable() {
    if (!uuid_) return;
    // Never synchronously: the stack is touched on the main loop alone.
    auto copy = uuid_;
    // The uuid is captured by value because the handle is gone when the block runs; the lambda is
    // mutable because dismiss() resets the optional it is given.
    Concurrency::MainActor::post([copy]() mutable { AlertManager::shared().dismiss(copy); });
}

std::size_t AlertManager::Dismissable::hashValue() const {
    // Inert handles compare equal to each other, so they must share one hash.
    if (!uuid_) return std::hash<int>{}(0);
    return std::hash<std::string>{}("1" + uuid_->uuidString());
}

std::unique_ptr<AlertManager::Dismissable> AlertManager::show(const AlertConfig& config) {
    auto scene = windowScene.lock();
    if (!scene) return std::make_unique<Dismissable>();
    auto window = std::make_shared<UIWindow>(scene);
    applyStoredColorTheme(*window);
    window->windowLevel = UIWindowLevelAlert;
    window->makeKeyAndVisible();

    const Foundation::UUID uuid;
    std::weak_ptr<UIWindow> weakWindow = window;
    // The window is captured weakly: it holds the controller, which is given this closure, so a
    // strong capture could keep all three alive.
    auto teardown = [this, config, uuid, weakWindow] {
        if (config.onDismissCompletion) config.onDismissCompletion();
        finish(uuid, weakWindow);
    };
    auto controller = VTModalViewController::make(config, std::move(teardown));
    // Runs before the push, so the new alert is not hidden along with the older ones.
    for (const auto& entry : stack_)
        if (!entry.vc->isHidding() && !entry.vc->isDestroying()) entry.vc->hide();
    stack_.push_back({controller, uuid, window});
    window->setRootViewController(controller);
    // The theme also reaches the controller now that it is the root.
    applyStoredColorTheme(*window);
    controller->animateIn();
    return std::make_unique<Dismissable>(uuid, controller);
}

void AlertManager::finish(const Foundation::UUID& uuid, const std::weak_ptr<UIWindow>& window) {
    const auto found = std::find_if(stack_.begin(), stack_.end(), [&](const auto& e) { return e.uuid == uuid; });
    // Worked out before the erase, which invalidates the iterator. With A below B, finishing B
    // brings A back, while finishing A leaves B as it is.
    const bool wasTop = found != stack_.end() && std::next(found) == stack_.end();
    // Holds the window past the erase until it is hidden and detached. If the entry has already
    // gone, the weak pointer may still yield the window.
    std::shared_ptr<UIWindow> keep = found != stack_.end() ? found->window : window.lock();
    if (found != stack_.end()) stack_.erase(found);
    if (wasTop && !stack_.empty()) stack_.back().vc->animateIn();
    if (keep) {
        keep->setHidden(true);
        keep->setWindowScene(nullptr);
    }
}

void AlertManager::dismiss(std::optional<Foundation::UUID>& uuid) {
    if (!uuid) return;
    const auto found = std::find_if(stack_.begin(), stack_.end(), [&](const auto& e) { return e.uuid == *uuid; });
    if (found == stack_.end()) return;
    // A copy, since finish() erases the element that found points to.
    auto entry = *found;
    entry.window->setUserInteractionEnabled(false);
    // Copied because the caller's uuid is cleared below, while the destroy callback may still need
    // it.
    const auto id = *uuid;
    std::weak_ptr<UIWindow> weakWindow = entry.window;
    if (entry.vc->isHidding()) {
        // A covered alert that is still fading out: its hide removes the view; the entry and the
        // window go now.
        entry.vc->destroy();
        finish(id, weakWindow);
    } else {
        entry.vc->destroy([this, id, weakWindow] { finish(id, weakWindow); });
    }
    uuid.reset();
}

void AlertManager::reset() {
    for (auto& entry : stack_) entry.window->setWindowScene(nullptr);
    stack_.clear();
    windowScene.reset();
}
