#include "tools/snapshot/MarkdownDebugSnapshot.hpp"

#include <fstream>
#include <iterator>

#include "platform/foundation/Log.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/Views/UIKit/Markdown/MarkdownWrapperView.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

bool writeMarkdownSnapshots(const std::filesystem::path& markdownFile, const std::filesystem::path& folder) {
    std::ifstream file(markdownFile, std::ios::binary);
    if (!file) {
        Foundation::log(Foundation::LogLevel::error, "cannot read " + markdownFile.string());
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    constexpr CGFloat margin = 16;
    const CGFloat width = UIScreen::main().size.width;
    for (auto style : {UIUserInterfaceStyle::light, UIUserInterfaceStyle::dark}) {
        UIScreen::main().userInterfaceStyle = style;
        UIApplication::shared().traitEnvironmentDidChange();
        // Built anew for each appearance, as the message list reloads its answers when it switches.
        // A finished answer, so that code and diagram blocks show.
        auto message = std::make_shared<AppModels::Message>(
            1, 0, "DEFAULT", AppModels::MessageRole::assistant, std::nullopt, false,
            std::vector<AppModels::Message::Fragment>{}, AppModels::MessageStatus::finished,
            ServerModels::MessageStatus::FINISHED, AppModels::MessageChild());
        auto wrapper = MarkdownWrapperView::make({margin, margin, width - 2 * margin, 0}, text, message);
        if (!wrapper) {
            Foundation::log(Foundation::LogLevel::error, wrapper.error().message);
            return false;
        }
        const CGFloat height = (*wrapper)->heightForWidth(width - 2 * margin);
        (*wrapper)->setFrame({margin, margin, width - 2 * margin, height});
        auto page = UIView::make(CGRect{0, 0, width, height + 2 * margin});
        page->setBackgroundColor(Palette::backgroundPrimary());
        page->addSubview(*wrapper);
        const auto image = Render::Snapshot::ofView(*page);
        const auto path = folder / (std::string("markdown-") +
                                    (style == UIUserInterfaceStyle::dark ? "dark" : "light") + ".png");
        if (!image || !Render::Snapshot::writePNG(*image, path.string())) {
            Foundation::log(Foundation::LogLevel::error, "cannot write " + path.string());
            return false;
        }
        Foundation::print("wrote " + path.string());
    }
    UIScreen::main().userInterfaceStyle = UIUserInterfaceStyle::light;
    UIApplication::shared().traitEnvironmentDidChange();
    return true;
}
