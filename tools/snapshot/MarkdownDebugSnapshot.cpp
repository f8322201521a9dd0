#include "tools/snapshot/MarkdownDebugSnapshot.hpp"

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/foundation/Log.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "src/Views/UIKit/Markdown/MarkdownWrapperView.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

namespace {

constexpr CGFloat pageMargin = 16;

std::optional<std::string> readText(const std::filesystem::path& markdownFile) {
    std::ifstream file(markdownFile, std::ios::binary);
    if (!file) {
        Foundation::log(Foundation::LogLevel::error, "cannot read " + markdownFile.string());
        return std::nullopt;
    }
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A finished answer, so that code and diagram blocks show.
std::shared_ptr<AppModels::Message> finishedAnswer() {
    return std::make_shared<AppModels::Message>(
        1, 0, "DEFAULT", AppModels::MessageRole::assistant, std::nullopt, false,
        std::vector<AppModels::Message::Fragment>{}, AppModels::MessageStatus::finished,
        ServerModels::MessageStatus::FINISHED, AppModels::MessageChild());
}

class MarkdownDebugController : public UIViewController {
  public:
    explicit MarkdownDebugController(std::shared_ptr<MarkdownWrapperView> wrapper)
        : wrapper_(std::move(wrapper)) {}

    void loadView() override {
        scroll_ = UIScrollView::make();
        scroll_->setBackgroundColor(Palette::backgroundPrimary());
        scroll_->addSubview(wrapper_);
        setView(scroll_);
    }
    void viewDidLayoutSubviews() override {
        const CGFloat width = scroll_->bounds().size.width - 2 * pageMargin;
        const CGFloat top = scroll_->safeAreaInsets().top + pageMargin;
        const CGFloat height = wrapper_->heightForWidth(width);
        wrapper_->setFrame({pageMargin, top, width, height});
        scroll_->setContentSize({scroll_->bounds().size.width, top + height + pageMargin});
    }

  private:
    std::shared_ptr<MarkdownWrapperView> wrapper_;
    std::shared_ptr<UIScrollView> scroll_;
};

}  // namespace

std::shared_ptr<UIViewController> makeMarkdownDebugScreen(const std::filesystem::path& markdownFile) {
    const auto text = readText(markdownFile);
    if (!text) return nullptr;
    auto wrapper = MarkdownWrapperView::make({}, *text, finishedAnswer());
    if (!wrapper) {
        Foundation::log(Foundation::LogLevel::error, wrapper.error().message);
        return nullptr;
    }
    return std::make_shared<MarkdownDebugController>(std::move(*wrapper));
}

bool writeMarkdownSnapshots(const std::filesystem::path& markdownFile, const std::filesystem::path& folder) {
    const auto read = readText(markdownFile);
    if (!read) return false;
    const std::string& text = *read;
    constexpr CGFloat margin = pageMargin;
    const CGFloat width = UIScreen::main().size.width;
    for (auto style : {UIUserInterfaceStyle::light, UIUserInterfaceStyle::dark}) {
        UIScreen::main().userInterfaceStyle = style;
        UIApplication::shared().traitEnvironmentDidChange();
        // Built anew for each appearance, as the message list reloads its answers when it switches.
        auto wrapper =
            MarkdownWrapperView::make({margin, margin, width - 2 * margin, 0}, text, finishedAnswer());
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
