// Writes PNG snapshots of the demo screen in light and dark: vt_snapshot [output-folder]

#include <filesystem>
#include <string>

#include "platform/foundation/Log.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "tools/snapshot/DemoScreen.hpp"
#include "tools/snapshot/KitGallery.hpp"

using namespace UIKit;

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "snapshots";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Foundation::log(Foundation::LogLevel::error, "cannot create " + folder.string() + ": " + error.message());
        return 1;
    }
    auto scene = UIWindowScene::make();
    auto window = std::make_shared<UIWindow>(scene);
    window->setRootViewController(makeDemoScreen());
    window->makeKeyAndVisible();

    for (auto style : {UIUserInterfaceStyle::light, UIUserInterfaceStyle::dark}) {
        UIScreen::main().userInterfaceStyle = style;
        UIApplication::shared().traitEnvironmentDidChange();
        const auto image = Render::Snapshot::ofScene(*scene);
        const auto path = folder / (std::string("demo-") + (style == UIUserInterfaceStyle::dark ? "dark" : "light") + ".png");
        if (!Render::Snapshot::writePNG(*image, path.string())) {
            Foundation::log(Foundation::LogLevel::error, "cannot write " + path.string());
            return 1;
        }
        Foundation::print("wrote " + path.string());
    }
    return writeKitGallery(folder) ? 0 : 1;
}
