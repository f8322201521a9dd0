#pragma once

#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"
#include "src/Views/UIKit/VTButton.hpp"
#include "src/Views/UIKit/VTModalViewController.hpp"
#include "tests/Pages/Login/SignInFixture.hpp"
#include "tests/support/TestPaths.hpp"

#include <filesystem>
#include <string>
#include <string_view>

// A tap at a point of a view, through the window's hit testing and gestures.
inline void tapInWindow(UIKit::UIWindow& window, UIKit::UIView& view, UIKit::CGPoint point,
                        double& touchTime) {
    const auto at = view.convertPointTo(point, &window);
    window.sendTouch(1, UIKit::UITouchPhase::began, at, touchTime);
    window.sendTouch(1, UIKit::UITouchPhase::ended, at, touchTime + 0.05);
    touchTime += 1;
}

// SignInFixture with the screens' touch, typing and snapshot helpers.
class LoginScreensBase : public SignInFixture {
  protected:
    static void tapButton(const std::shared_ptr<VTButton>& button) {
        button->sendActions(UIKit::UIControlEvents::touchUpInside);
    }
    // The newest alert's buttons.
    std::shared_ptr<VTModalViewController> topAlert() {
        const auto& stack = AlertManager::shared().alertViewControllerStack();
        return stack.empty() ? nullptr : stack.back().vc;
    }
    void settle() {
        Concurrency::MainActor::runFor(std::chrono::milliseconds(50));
        Concurrency::MainActor::drain();
        UIKit::UIAnimationClock::finishAll();
        window->layoutIfNeeded();
    }
    // Waits until the login screen shows its choices: its region is known and the carrier's
    // pre-login has answered (a request to the service, however long a loaded machine takes).
    bool optionsShown(const std::shared_ptr<LoginViewController>& login) {
        const bool shown = Concurrency::MainActor::runUntil(
            [&] { return login->regionInfoIsReady() && !login->loginButtons().empty(); });
        settle();
        return shown;
    }
    void tapIn(UIKit::UIView& view, UIKit::CGPoint point) {
        tapInWindow(*window, view, point, touchTime);
        settle();
    }
    void tapView(UIKit::UIView& view) { tapIn(view, {view.bounds().midX(), view.bounds().midY()}); }
    // A tap on an alert's button, in the alert's own window.
    void tapAlertButton(const std::shared_ptr<VTButton>& button) {
        auto* alertWindow = button->window();
        ASSERT_TRUE(alertWindow);
        tapInWindow(*alertWindow, *button, {button->bounds().midX(), button->bounds().midY()}, touchTime);
        settle();
    }
    static void type(PlaceholderTextField& field, std::string_view text) {
        field.becomeFirstResponder();
        field.insertText(text);
    }
    void snapshot(const std::string& name) {
        settle();
        const auto image = Render::Snapshot::ofScene(*scene, 2);
        ASSERT_TRUE(image);
        const auto folder = VtTest::binaryDir() / "snapshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / ("login-" + name + ".png")).string()));
        lastImage = image;
    }
    std::shared_ptr<const UIKit::UIImage> lastImage;
    double touchTime = 1;
};
