#pragma once

#include <gtest/gtest.h>
#include "tests/support/TestPaths.hpp"

#include <memory>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileLocations.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Views/UIKit/Toast.hpp"
#include "src/Views/UIKit/VTToastWindow.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

// A fresh data folder, an English locale, a visible main window with a controller to present from,
// and the scene's toast window; all put back afterwards.
class DeviceServicesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Foundation::FileLocations::setApplicationDataDirectory(data.path());
        Foundation::Locale::setCurrent(Foundation::Locale("en_US"));
        scene = UIKit::UIWindowScene::make();
        window = std::make_shared<UIKit::UIWindow>(scene);
        root = std::make_shared<UIKit::UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        toastWindow = std::make_shared<VTToastWindow>(scene);
        Toast::shared().window = toastWindow;
    }
    void TearDown() override {
        Toast::shared().window.reset();
        UIKit::UIAnimationClock::finishAll();
        UIKit::UIApplication::shared().reset();
        Foundation::Locale::setCurrent(std::nullopt);
        Foundation::Bundle::main().setResourcePath(VtTest::resourcesDir());
        Foundation::FileLocations::setApplicationDataDirectory(std::nullopt);
    }

    // The toast on screen: its text, second line and level; no text when none was shown.
    const VTToastView& toast() const {
        return *toastWindow->toastViewController()->toastContainerView()->toastView();
    }

    TemporaryFolder data;
    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UIViewController> root;
    std::shared_ptr<VTToastWindow> toastWindow;
};
