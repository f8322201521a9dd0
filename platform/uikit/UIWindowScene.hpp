#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {

class UIWindow;
class UIScreen;

enum class UISceneActivationState { unattached, foregroundActive, foregroundInactive, background };

// A scene: the windows of one app instance on the screen, front to back by level.
class UIWindowScene : public std::enable_shared_from_this<UIWindowScene> {
public:
    UIWindowScene();
    static std::shared_ptr<UIWindowScene> make() { return std::make_shared<UIWindowScene>(); }

    UIScreen& screen() const;
    UISceneActivationState activationState = UISceneActivationState::foregroundActive;
    UIUserInterfaceStyle overrideUserInterfaceStyle = UIUserInterfaceStyle::unspecified;
    UITraitCollection traitCollection() const;

    // Windows attached to this scene, in the order they were attached (weakly held).
    std::vector<UIWindow*> windows() const;
    // Visible windows sorted by level (lowest first), ties in attachment order.
    std::vector<UIWindow*> windowsByLevel() const;
    UIWindow* keyWindow() const;

    // The scene delegate's handler of the URLs the app is opened with (scene(_:openURLContexts:)).
    std::function<void(const std::vector<std::string>&)> openURLContexts;

  private:
    friend class UIWindow;
    void attach(UIWindow* window);
    void detach(UIWindow* window);
    std::vector<UIWindow*> windows_;
};

}  // namespace UIKit
