#pragma once

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "src/Pages/Login/Providers/WXAdapter.hpp"
#include "src/app/Shell/LifecycleClock.hpp"
#include "src/foundation/StartThirdPartySDKs.hpp"

#include <functional>
#include <memory>
#include <vector>

// The application delegate: the launch sequence that creates the services needed before the first
// screen, starts the outside clients once data may be collected, restores the outside sign-in
// clients and installs the lifecycle reports and the view hooks. Main thread.
class AppDelegate : public UIKit::UIApplicationDelegate {
  public:
    // The launch sequence's steps, in their order.
    enum class LaunchStep {
        ipLocation,
        blockMathRenderer,
        pathListener,
        keyValueStorage,
        thirdPartySDKs,         // started inside the launch
        thirdPartySDKsWaiting,  // a task waits for the consent
        regionManager,
        guestManager,
        googleSignInRestore,
        weChatRegistration,
        lifecycleReports,
        methodExchanges,
    };

    struct Environment {
        LifecycleClock::Now continuousClock = &LifecycleClock::continuousNanoseconds;
        // Told after each step (tests watch the order).
        std::function<void(LaunchStep)> didRunStep;
    };

    // The WeChat client's registration settings.
    static constexpr std::string_view weChatAppIdSetting = "wechat.appId";
    static constexpr std::string_view weChatUniversalLinkSetting = "wechat.universalLink";

    // The orientations the app turns to: all four on a tablet, portrait both ways elsewhere.
    static constexpr unsigned allOrientationsMask = 30;
    static constexpr unsigned portraitOrientationsMask = 6;
    static unsigned supportedInterfaceOrientations();

    AppDelegate();
    explicit AppDelegate(Environment environment);

    // The options the process was launched with; empty when there were none.
    AppLaunchOptions launchOptions;

    bool didFinishLaunching(UIKit::UIApplication& application) override;
    // application(_:open:options:): the WeChat client's links.
    bool openURL(UIKit::UIApplication& application, const std::string& url) override;
    bool finishLaunching(const AppLaunchOptions& options);
    void observeAppLifecycle();

  private:
    WXAdapterDelegate weChatDelegate_;
    void didRun(LaunchStep step) const;

    Environment environment_;
    std::vector<Foundation::NotificationCenter::Observation> cancels_;
};
