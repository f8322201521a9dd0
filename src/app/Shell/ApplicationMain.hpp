#pragma once

#include "src/foundation/StartThirdPartySDKs.hpp"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {
class UIWindowScene;
}
class AppDelegate;
class SceneDelegate;

// The process entry's work: the application object gets AppDelegate as its delegate and launches,
// then the app's one scene connects with SceneDelegate. The main loop is the caller's (a desktop
// window, or a headless run). Main thread, once per process.
struct ApplicationMain {
    std::shared_ptr<AppDelegate> appDelegate;
    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::shared_ptr<SceneDelegate> sceneDelegate;

    // The launch options and the links the app was opened with.
    static ApplicationMain start(AppLaunchOptions launchOptions = {},
                                 const std::vector<std::string>& urls = {});
    // The same with delegates made by the caller (tests watch their steps).
    static ApplicationMain start(std::shared_ptr<AppDelegate> appDelegate,
                                 std::shared_ptr<SceneDelegate> sceneDelegate, AppLaunchOptions launchOptions,
                                 const std::vector<std::string>& urls);
};
