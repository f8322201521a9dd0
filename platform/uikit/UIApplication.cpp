/*
 * Holds the application's state and passes each lifecycle change on in a fixed order: first the
 * state, then the delegate, then the observers. post serves the observers registered here before
 * it repeats the notification on the default centre. Addresses go out through openURL and come in
 * through deliverURL, which hands them to a scene. Windows are listed by plain pointer, without
 * ownership.
 */
#include "platform/uikit/UIApplication.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/URL.hpp"

#include <algorithm>

#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace UIKit {

UIApplication& UIApplication::shared() {
    static UIApplication app;
    return app;
}

bool UIApplication::launch() {
    // No delegate counts as success. A false result is only returned: the application still
    // becomes active and says so.
    const bool ok = delegate ? delegate->didFinishLaunching(*this) : true;
    state_ = UIApplicationState::active;
    if (delegate) delegate->didBecomeActive(*this);
    post({UIApplicationDidBecomeActiveNotification, std::nullopt});
    return ok;
}

void UIApplication::enterBackground() {
    if (state_ == UIApplicationState::background) return;
    // An active application passes through inactive first, so observers hear of resigning before
    // they hear of the background. One that is already inactive skips that step.
    if (state_ == UIApplicationState::active) {
        state_ = UIApplicationState::inactive;
        if (delegate) delegate->willResignActive(*this);
        post({UIApplicationWillResignActiveNotification, std::nullopt});
    }
    state_ = UIApplicationState::background;
    if (delegate) delegate->didEnterBackground(*this);
    post({UIApplicationDidEnterBackgroundNotification, std::nullopt});
}

void UIApplication::enterForeground() {
    if (state_ == UIApplicationState::active) return;
    // Only a return from the background announces the foreground; from inactive the application
    // goes straight to active.
    if (state_ == UIApplicationState::background) {
        state_ = UIApplicationState::inactive;
        if (delegate) delegate->willEnterForeground(*this);
        post({UIApplicationWillEnterForegroundNotification, std::nullopt});
    }
    state_ = UIApplicationState::active;
    if (delegate) delegate->didBecomeActive(*this);
    post({UIApplicationDidBecomeActiveNotification, std::nullopt});
}

void UIApplication::terminate() {
    if (delegate) delegate->willTerminate(*this);
    post({UIApplicationWillTerminateNotification, std::nullopt});
}

void UIApplication::receiveMemoryWarning() {
    if (delegate) delegate->didReceiveMemoryWarning(*this);
    post({UIApplicationDidReceiveMemoryWarningNotification, std::nullopt});
}

bool UIApplication::openURL(const std::string& url) {
    openedURLs_.push_back(url);
    // The settings address is recorded like the others but counts as opened without asking the
    // delegate.
    if (url == openSettingsURLString) return true;
    return delegate ? delegate->openURL(*this, url) : false;
}

bool UIApplication::deliverURL(const std::string& url) {
    for (const auto& scene : connectedScenes) {
        // The first scene with a handler gets the address; later ones are not tried.
        if (!scene || !scene->openURLContexts) continue;
        const std::weak_ptr<UIWindowScene> weak = scene;
        Concurrency::MainActor::post([weak, url] {
            // Checked again because the scene may have gone, or lost its handler, before the
            // posted task runs.
            if (const auto target = weak.lock(); target && target->openURLContexts)
                target->openURLContexts({url});
        });
        // Means that the address was queued for a scene, not that it has been handled.
        return true;
    }
    return false;
}

bool UIApplication::canOpenURL(const std::string& url) {
    canOpenURLQueries_.push_back(url);
    const auto parsed = Foundation::URL::fromString(url);
    const auto scheme = parsed ? parsed->scheme() : std::nullopt;
    // An address that cannot be parsed or has no scheme cannot be opened, but the query was
    // recorded above all the same.
    return scheme && openableSchemes.count(*scheme) > 0;
}

// The first key window in order of registration, or null when there is none.
UIWindow* UIApplication::keyWindow() const {
    for (auto* w : windows_)
        if (w->isKeyWindow()) return w;
    return nullptr;
}

void UIApplication::traitEnvironmentDidChange() {
    const auto list = windows_;
    for (auto* w : list) w->traitEnvironmentDidChange();
}

void UIApplication::setPreferredContentSizeCategory(UIContentSizeCategory category) {
    // Stored before anyone is told, so that windows and then observers read the new category.
    UIScreen::main().preferredContentSizeCategory = category;
    traitEnvironmentDidChange();
    Foundation::Notification n{{UIContentSizeCategoryDidChangeNotification}, this, {}};
    n.userInfo[UIContentSizeCategoryNewValueKey] = category;
    Foundation::NotificationCenter::defaultCenter().post(n);
}

std::uint64_t UIApplication::addObserver(const std::string& name, Observer observer) {
    const auto token = nextToken_++;
    observers_.emplace(token, std::make_pair(name, std::move(observer)));
    return token;
}

void UIApplication::removeObserver(std::uint64_t token) { observers_.erase(token); }

void UIApplication::post(const UIApplicationNotification& notification) {
    // Copy: an observer may add or remove observers.
    const auto snapshot = observers_;
    // The count check skips an observer that an earlier one removed during this same post; one
    // added meanwhile waits for the next.
    for (const auto& [token, entry] : snapshot)
        if (entry.first == notification.name && observers_.count(token)) entry.second(notification);
    // The same notification on the default centre, where most observers listen.
    Foundation::Notification n{{notification.name}, this, {}};
    // Only keyboard notifications carry these values; for others the user info stays empty.
    if (notification.keyboard) {
        n.userInfo[UIKeyboardFrameBeginUserInfoKey] = notification.keyboard->frameBegin;
        n.userInfo[UIKeyboardFrameEndUserInfoKey] = notification.keyboard->frameEnd;
        n.userInfo[UIKeyboardAnimationDurationUserInfoKey] = notification.keyboard->animationDuration;
    }
    Foundation::NotificationCenter::defaultCenter().post(n);
}

// Returns the shared object to its starting values so that the next user does not inherit them.
// windows_ is left alone: its entries leave through unregisterWindow.
void UIApplication::reset() {
    delegate.reset();
    state_ = UIApplicationState::inactive;
    openedURLs_.clear();
    canOpenURLQueries_.clear();
    openableSchemes = defaultOpenableSchemes();
    observers_.clear();
    connectedScenes.clear();
    isIdleTimerDisabled = false;
    userInterfaceLayoutDirection = UIUserInterfaceLayoutDirection::leftToRight;
}

// The list does not keep a window alive, so each must be unregistered before it is destroyed.
void UIApplication::registerWindow(UIWindow* window) { windows_.push_back(window); }
void UIApplication::unregisterWindow(UIWindow* window) { std::erase(windows_, window); }

}  // namespace UIKit
