// The view layer's own screens, apart from the app:
//   vt_snapshot --gallery [--window] [output-folder]: PNG snapshots of the demo screen in light and dark
//     and of the kit gallery, or the demo screen in the desktop window (until the window closes);
//   vt_snapshot --markdown <file.md> [--window] [output-folder]: the Markdown debug view of that file.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/Log.hpp"
#include "platform/host/WindowHost.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "tools/snapshot/DemoScreen.hpp"
#include "tools/snapshot/KitGallery.hpp"
#include "tools/snapshot/MarkdownDebugSnapshot.hpp"

using namespace UIKit;

namespace {
int showWindow(const std::shared_ptr<UIWindowScene>& scene, std::shared_ptr<UIViewController> screen) {
    if (!screen) return 1;
    auto window = std::make_shared<UIWindow>(scene);
    window->setRootViewController(std::move(screen));
    window->makeKeyAndVisible();
    auto host = Render::WindowHost::open({});
    if (!host) {
        Foundation::log(Foundation::LogLevel::error, "cannot open a window: " + host.error());
        return 1;
    }
    (*host)->run();
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder = "snapshots";
    std::optional<std::filesystem::path> markdown;
    bool gallery = false;
    bool showInWindow = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--gallery") {
            gallery = true;
        } else if (argument == "--window") {
            showInWindow = true;
        } else if (argument == "--markdown" && i + 1 < argc) {
            markdown = argv[++i];
        } else {
            folder = argument;
        }
    }
    if (!gallery && !markdown) {
        Foundation::log(Foundation::LogLevel::error,
                        "usage: vt_snapshot (--gallery | --markdown <file.md>) [--window] [output-folder]");
        return 2;
    }
    if (showInWindow) {
        // The screen's views take their hairlines from the scale the window will draw at.
        UIScreen::main().setDrawingScale(Render::WindowHost::Options{}.windowScale);
        return showWindow(UIWindowScene::make(),
                          markdown ? makeMarkdownDebugScreen(*markdown) : makeDemoScreen());
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Foundation::log(Foundation::LogLevel::error,
                        "cannot create " + folder.string() + ": " + error.message());
        return 1;
    }
    if (markdown) return writeMarkdownSnapshots(*markdown, folder) ? 0 : 1;
    auto scene = UIWindowScene::make();
    auto window = std::make_shared<UIWindow>(scene);
    window->setRootViewController(makeDemoScreen());
    window->makeKeyAndVisible();

    for (auto style : {UIUserInterfaceStyle::light, UIUserInterfaceStyle::dark}) {
        UIScreen::main().userInterfaceStyle = style;
        UIApplication::shared().traitEnvironmentDidChange();
        const auto image = Render::Snapshot::ofScene(*scene);
        const auto path = folder / (std::string("demo-") +
                                    (style == UIUserInterfaceStyle::dark ? "dark" : "light") + ".png");
        if (!Render::Snapshot::writePNG(*image, path.string())) {
            Foundation::log(Foundation::LogLevel::error, "cannot write " + path.string());
            return 1;
        }
        Foundation::print("wrote " + path.string());
    }
    return writeKitGallery(folder) ? 0 : 1;
}
