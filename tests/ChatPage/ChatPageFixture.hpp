#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarSource.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/foundation/Typography.hpp"
#include "tests/app/Account/AccountFixture.hpp"
#include "tests/support/TestPaths.hpp"

// The account state of a fresh start with the local service, a visible phone-sized window on the
// stepped animation clock, and the page's published values as the chat page would hand them over.
class ChatPageFixture : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
        scene = UIKit::UIWindowScene::make();
        window = std::make_shared<UIKit::UIWindow>(scene);
        window->setFrame({0, 0, 393, 852});
        root = std::make_shared<UIKit::UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        session = AppModels::Session::makeNewSession();
        source.currentSession = [this] { return session; };
        source.shareMessageCountChange = shareCount;
        source.cancelShareSelection = [this] { ++cancelShareCalls; };
    }
    void TearDown() override {
        setCategory(UIKit::UIContentSizeCategory::large);
        window.reset();
        scene.reset();
        root.reset();
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        UIKit::UIScreen::main().reset();
        VTColorThemeStore::install(nullptr);
        Concurrency::MainActor::drain();
        AccountFixture::TearDown();
    }

    static void setCategory(UIKit::UIContentSizeCategory category) {
        Typography::shared().contentSizeCategory = category;
    }

    static std::shared_ptr<AppModels::ModelConfig> model(const std::string& group, bool enable,
                                                         bool switchable, std::string description = {}) {
        auto config = std::make_shared<AppModels::ModelConfig>();
        config->group = group;
        config->name = "Model " + group;
        config->description = std::move(description);
        config->enable = enable;
        config->switchable = switchable;
        return config;
    }

    // Signs in and gives the account the catalogue, the first entry current.
    std::shared_ptr<AccountContext> signInWithCatalogue(
        std::vector<std::shared_ptr<AppModels::ModelConfig>> configs) {
        auto context = AccountManager::shared().login(issuedUser("chat-page-user"));
        // The sign-in fetches the remote settings, whose token limits rebuild the fallback model:
        // the catalogue goes in once that is over.
        EXPECT_TRUE(runMainUntil([] { return !RemoteSettingsManager::shared().isFetching(); }));
        Concurrency::MainActor::drain();
        if (!configs.empty()) context->modelConfigService->current = configs.front();
        context->modelConfigService->modelConfig = std::move(configs);
        return context;
    }

    // Places the view in the window's root view at the frame and lays it out; a height below zero
    // is the view's own height there (under the window's safe area).
    void host(const std::shared_ptr<UIKit::UIView>& view, UIKit::CGRect frame) {
        root->view()->addSubview(view);
        if (frame.size.height < 0) {
            view->setFrame({frame.minX(), frame.minY(), frame.width(), 1000});
            frame.size.height = view->intrinsicContentSize().height;
        }
        view->setFrame(frame);
        root->view()->layoutIfNeeded();
        view->layoutIfNeeded();
    }

    // A picture of the view in the given style, written as chat-page-<name>-<style>.png.
    std::shared_ptr<const UIKit::UIImage> snapshot(UIKit::UIView& view, const std::string& name, bool dark) {
        window->setOverrideUserInterfaceStyle(dark ? UIKit::UIUserInterfaceStyle::dark
                                                   : UIKit::UIUserInterfaceStyle::light);
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        view.layoutIfNeeded();
        const auto image = Render::Snapshot::ofView(
            view, 2, dark ? UIKit::CGColor{0.06, 0.06, 0.06, 1} : UIKit::CGColor{1, 1, 1, 1});
        const auto folder = VtTest::binaryDir() / "snapshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(Render::Snapshot::writePNG(
            *image, (folder / ("chat-page-" + name + (dark ? "-dark.png" : "-light.png"))).string()));
        return image;
    }

    // How many pixels of the area are darker (or, for dark, lighter) than the threshold.
    static int inkPixels(const UIKit::UIImage& image, const UIKit::CGRect& area, bool lightInk = false) {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(area.minY()));
             y < std::min(image.pixelHeight(), static_cast<int>(area.maxY())); ++y)
            for (int x = std::max(0, static_cast<int>(area.minX()));
                 x < std::min(image.pixelWidth(), static_cast<int>(area.maxX())); ++x) {
                const auto c = image.pixelColor(x, y);
                n += lightInk ? (c.red > 0.7 && c.alpha > 0.5) : (c.red < 0.3 && c.alpha > 0.5);
            }
        return n;
    }

    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UIViewController> root;
    std::shared_ptr<AppModels::Session> session;
    Combine::PassthroughSubject<Combine::Void> shareCount;
    SessionMessageTopBarSource source;
    int cancelShareCalls = 0;
};
