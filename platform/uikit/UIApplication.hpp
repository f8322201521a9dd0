#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UITraitCollection.hpp"

namespace UIKit {

class UIWindow;
class UIWindowScene;
class UIApplication;

enum class UIApplicationState { active, inactive, background };
enum class UIUserInterfaceLayoutDirection { leftToRight, rightToLeft };

// The application's notification names, as the platform spells them.
inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* UIContentSizeCategoryDidChangeNotification = "UIContentSizeCategoryDidChangeNotification";
// The new UIContentSizeCategory in that notification's details.
inline constexpr const char* UIContentSizeCategoryNewValueKey = "UIContentSizeCategoryNewValueKey";
inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";

// Keys of a keyboard notification's details on the default centre (CGRect, CGRect, double).
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";

// What a keyboard notification carries.
struct UIKeyboardInfo {
    CGRect frameBegin;
    CGRect frameEnd;
    double animationDuration = 0.25;
};

struct UIApplicationNotification {
    std::string name;
    std::optional<UIKeyboardInfo> keyboard;
};

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool didFinishLaunching(UIApplication& /*app*/) { return true; }
    virtual void didBecomeActive(UIApplication& /*app*/) {}
    virtual void willResignActive(UIApplication& /*app*/) {}
    virtual void didEnterBackground(UIApplication& /*app*/) {}
    virtual void willEnterForeground(UIApplication& /*app*/) {}
    virtual void willTerminate(UIApplication& /*app*/) {}
    virtual bool openURL(UIApplication& /*app*/, const std::string& /*url*/) { return false; }
    virtual void didReceiveMemoryWarning(UIApplication& /*app*/) {}
};

// The process's application object: its delegate, its state and windows, and the
// notifications of state changes. Main thread only.
class UIApplication {
public:
    static UIApplication& shared();

    std::shared_ptr<UIApplicationDelegate> delegate;
    UIApplicationState applicationState() const { return state_; }

    // Launch: the delegate's didFinishLaunching, then becoming active.
    bool launch();
    void enterBackground();
    void enterForeground();
    // The process is about to end (the window closed, a headless run is over): the delegate's
    // willTerminate, then the notification. Nothing runs after it.
    void terminate();
    void receiveMemoryWarning();
    // Asks the delegate, and records the address (the stand-in has no other apps to open). The
    // settings address only opens the system settings.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    // The system opens the app with a URL (another app handing back to it): on a later turn of the
    // main loop, to the first connected scene that handles URLs. False when none does.
    bool deliverURL(const std::string& url);

    // The address of the app's own page in the system settings.
    static constexpr const char* openSettingsURLString = "app-settings:";
    // Whether the device has an app for the address: its scheme (lower case) is one of
    // openableSchemes. Every question is recorded.
    bool canOpenURL(const std::string& url);
    const std::vector<std::string>& canOpenURLQueries() const { return canOpenURLQueries_; }
    // The settings and the web browser at first; tests change it.
    std::set<std::string> openableSchemes = defaultOpenableSchemes();
    static std::set<std::string> defaultOpenableSchemes() { return {"app-settings", "http", "https"}; }

    // Every live window, in creation order.
    const std::vector<UIWindow*>& windows() const { return windows_; }
    UIWindow* keyWindow() const;
    std::vector<std::shared_ptr<UIWindowScene>> connectedScenes;

    // Changes of the screen's style or text size reach every window.
    void traitEnvironmentDidChange();
    // The person changes the system's text size: the screen takes the new category, every window
    // hears of the trait change, and UIContentSizeCategoryDidChangeNotification goes out on the
    // default centre with the category under UIContentSizeCategoryNewValueKey.
    void setPreferredContentSizeCategory(UIContentSizeCategory category);

    // Observers of the notifications above; the token removes one.
    using Observer = std::function<void(const UIApplicationNotification&)>;
    std::uint64_t addObserver(const std::string& name, Observer observer);
    void removeObserver(std::uint64_t token);
    void post(const UIApplicationNotification& notification);

    bool isIdleTimerDisabled = false;
    // Left-to-right unless the app runs in a right-to-left language.
    UIUserInterfaceLayoutDirection userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::leftToRight;

    // Back to a fresh state (tests).
    void reset();

private:
    friend class UIWindow;
    void registerWindow(UIWindow* window);
    void unregisterWindow(UIWindow* window);

    UIApplicationState state_ = UIApplicationState::inactive;
    std::vector<UIWindow*> windows_;
    std::vector<std::string> openedURLs_;
    std::vector<std::string> canOpenURLQueries_;
    std::map<std::uint64_t, std::pair<std::string, Observer>> observers_;
    std::uint64_t nextToken_ = 1;
};

}  // namespace UIKit
