#pragma once

#include "platform/concurrency/Task.hpp"

#include <functional>
#include <memory>

namespace UIKit {
class UIViewController;
class UIWindowScene;
}  // namespace UIKit
class ThemeAdapter;

// What the scene set-up hands to parts that are built elsewhere: the captcha managers take the scene
// for their own windows, and the captcha manager follows the colour theme. Each stays empty until its
// part installs it, and the scene set-up skips what is empty. Main thread.
struct ShellHooks {
    using SceneReceiver = std::function<void(const std::shared_ptr<UIKit::UIWindowScene>&)>;

    SceneReceiver hCaptchaManagerScene;
    SceneReceiver captchaManagerScene;
    // The shared captcha manager, as a follower of the colour theme.
    std::function<std::shared_ptr<ThemeAdapter>()> captchaManager;

    static ShellHooks& shared();
};
