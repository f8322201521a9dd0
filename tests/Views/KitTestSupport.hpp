#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/storage/VTColorThemeStore.hpp"

// A scene with a visible main window, the animation clock stepped by hand, and the screen and
// theme back to their defaults afterwards.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
        scene = UIKit::UIWindowScene::make();
        window = std::make_shared<UIKit::UIWindow>(scene);
        root = std::make_shared<UIKit::UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        UIKit::UIScreen::main().reset();
        VTColorThemeStore::install(nullptr);
    }

    void setStyle(UIKit::UIUserInterfaceStyle style) {
        UIKit::UIScreen::main().userInterfaceStyle = style;
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
    }
    static void advance(double seconds) { UIKit::UIAnimationClock::advance(seconds); }

    // A tap in window coordinates on the given window.
    static void tap(UIKit::UIWindow& w, UIKit::CGPoint p, double at = 0) {
        w.sendTouch(1, UIKit::UITouchPhase::began, p, at);
        w.sendTouch(1, UIKit::UITouchPhase::ended, p, at + 0.05);
    }

    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UIViewController> root;
};

// Places a view in the main window's root view at a frame and lays it out.
inline void host(UIKit::UIView& parent, const std::shared_ptr<UIKit::UIView>& view, const UIKit::CGRect& frame) {
    parent.addSubview(view);
    view->setFrame(frame);
    parent.layoutIfNeeded();
    view->layoutIfNeeded();
}
