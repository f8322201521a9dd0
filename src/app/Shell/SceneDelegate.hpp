#pragma once

#include "platform/combine/AnyCancellable.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {
class UIWindow;
class UIWindowScene;
}  // namespace UIKit
class ThemeAdapter;

// The scene's delegate: builds the window with the stored colour theme and the root screen, the toast
// and loading windows, hands the scene to the managers that open windows of their own, starts the
// launch update check, follows the colour theme and routes the links the app is opened with: the
// app's own scheme to the launch-task pool, everything else to the WeChat client. Main thread.
class SceneDelegate : public std::enable_shared_from_this<SceneDelegate> {
  public:
    // The connection's steps, in their order.
    enum class ConnectStep {
        window,
        storedThemeOnWindow,
        rootViewController,
        toastWindows,
        sceneHandedOut,
        keyAndVisible,
        launchUpdateCheck,
        storedThemeOnAdapters,
        themeObserver,
        launchURLs,
    };

    struct Environment {
        // Told after each step (tests watch the order).
        std::function<void(ConnectStep)> didRunStep;
    };

    SceneDelegate();
    explicit SceneDelegate(Environment environment);

    std::shared_ptr<UIKit::UIWindow> window;
    // The shared captcha manager, as a follower of the theme; none until its part is built.
    std::shared_ptr<ThemeAdapter> captchaManager;

    // scene(_:willConnectTo:options:), with the links of the connection options.
    void willConnect(const std::shared_ptr<UIKit::UIWindowScene>& scene,
                     const std::vector<std::string>& urls);
    void connect(const std::shared_ptr<UIKit::UIWindowScene>& scene, const std::vector<std::string>& urls);
    // scene(_:openURLContexts:)
    void openURLContexts(const std::vector<std::string>& urls) { handle(urls); }
    // scene(_:continue:): universal links go to the WeChat client only.
    void continueUserActivity(const std::string& webpageURL);

    // The window (once set) and the captcha manager (when there is one), in that order.
    std::vector<std::shared_ptr<ThemeAdapter>> themeAdapters() const;
    void observeThemeChange();
    void handle(const std::vector<std::string>& urls);
    // One link: the app's own scheme ("vtrl", exactly) to the launch-task pool, else the WeChat client.
    static void route(const std::string& url);

  private:
    void didRun(ConnectStep step) const;

    Environment environment_;
    Combine::Cancellables cancels_;
};
