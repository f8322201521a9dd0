#include "tools/snapshot/MarkdownDebugSnapshot.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIScrollView.hpp"
#include "src/MarkdownToText/MessageText.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"
#include "src/Views/UIKit/Markdown/MarkdownWrapperView.hpp"
#include "src/Views/UIKit/Palette.hpp"

using namespace UIKit;

namespace {

// Image surfaces are at most this many pixels tall; a taller answer is written in pages.
constexpr int maxSurfacePixels = 32767;

std::optional<std::string> readText(const std::filesystem::path& markdownFile) {
    std::ifstream file(markdownFile, std::ios::binary);
    if (!file) {
        Foundation::log(Foundation::LogLevel::error, "cannot read " + markdownFile.string());
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!Foundation::isValidUTF8(text)) {
        Foundation::log(Foundation::LogLevel::error, markdownFile.string() + " is not valid UTF-8");
        return std::nullopt;
    }
    return text;
}

// A finished answer, so that code and diagram blocks show.
std::shared_ptr<AppModels::Message> finishedAnswer() {
    return std::make_shared<AppModels::Message>(
        1, 0, "DEFAULT", AppModels::MessageRole::assistant, std::nullopt, false,
        std::vector<AppModels::Message::Fragment>{}, AppModels::MessageStatus::finished,
        ServerModels::MessageStatus::FINISHED, AppModels::MessageChild());
}

// The text as the chat page shows a settled answer: parsed as the message list parses one, its
// citations numbered as written (a file carries no search results to number them by).
std::shared_ptr<MarkdownWrapperView> answerView(const std::string& text) {
    MessageText::DocumentCache cache;
    const Document& document = MessageText::cachedDocument(text, cache);
    auto context = DocumentContext::make();
    context->citationDisplayResolver = [](std::int64_t n) -> std::optional<std::int64_t> { return n; };
    return MarkdownWrapperView::make({}, document, context, finishedAnswer());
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
        const UIEdgeInsets insets = AgentMessageView::answerInsets();
        const CGFloat width = scroll_->bounds().size.width - insets.left - insets.right;
        const CGFloat top = scroll_->safeAreaInsets().top + insets.top;
        const CGFloat height = wrapper_->heightForWidth(width);
        wrapper_->setFrame({insets.left, top, width, height});
        scroll_->setContentSize({scroll_->bounds().size.width, top + height + insets.bottom});
    }

  private:
    std::shared_ptr<MarkdownWrapperView> wrapper_;
    std::shared_ptr<UIScrollView> scroll_;
};

// How far above a page's limit a cut may move to find a row where nothing is drawn.
constexpr CGFloat cutSearchBand = 120;

// Draws the part of the picture from `top`, `height` tall.
std::shared_ptr<const UIImage> drawPart(UIView& picture, CGFloat top, CGFloat height) {
    const CGSize size = picture.bounds().size;
    auto page = UIView::make(CGRect{0, 0, size.width, height});
    page->setClipsToBounds(true);
    picture.setFrame({0, -top, size.width, size.height});
    page->addSubview(picture.shared_from_this());
    auto image = Render::Snapshot::ofView(*page);
    picture.removeFromSuperview();
    picture.setFrame({0, 0, size.width, size.height});
    return image;
}

// The middle of the lowest gap, at least `minimumGap` tall, in (limit - cutSearchBand, limit] where
// the answer (between `left` and `right`) draws nothing but its background, so that a page cut
// there cuts no line in two; the limit itself when there is none.
CGFloat blankRowAbove(UIView& picture, CGFloat limit, CGFloat left, CGFloat right) {
    constexpr CGFloat minimumGap = 4;
    const CGFloat top = limit - cutSearchBand;
    const auto band = drawPart(picture, top, cutSearchBand);
    if (!band) return limit;
    const CGFloat scale = band->scale();
    const CGColor background = band->pixelColor(0, 0);
    const auto blank = [&](int y) {
        for (int x = static_cast<int>((left + 2) * scale); x < static_cast<int>((right - 2) * scale); ++x)
            if (band->pixelColor(x, y) != background) return false;
        return true;
    };
    int runEnd = band->pixelHeight();  // one past the lowest blank row of the run being read
    for (int y = band->pixelHeight() - 1; y >= -1; --y) {
        if (y >= 0 && blank(y)) continue;
        if (runEnd - (y + 1) >= static_cast<int>(minimumGap * scale)) {
            const CGFloat middle = std::floor((y + 1 + runEnd) / 2.0 / scale);
            if (middle > 0) return top + middle;
        }
        runEnd = y;
    }
    return limit;
}

// Where the pages of the picture begin: each page at most `pageHeight` tall, cut where no line is.
std::vector<CGFloat> pageTops(UIView& picture, CGFloat pageHeight, CGFloat left, CGFloat right) {
    const CGFloat height = picture.bounds().size.height;
    std::vector<CGFloat> tops{0};
    while (height - tops.back() > pageHeight)
        tops.push_back(blankRowAbove(picture, tops.back() + pageHeight, left, right));
    return tops;
}

// Writes the picture whole, or in pages named name-1.png, name-2.png, ...
bool writePages(UIView& picture, const std::vector<CGFloat>& tops, const std::filesystem::path& folder,
                const std::string& name) {
    const CGFloat height = picture.bounds().size.height;
    for (std::size_t i = 0; i < tops.size(); ++i) {
        const CGFloat bottom = i + 1 < tops.size() ? tops[i + 1] : height;
        const auto image = drawPart(picture, tops[i], bottom - tops[i]);
        const auto path =
            folder / (tops.size() == 1 ? name + ".png" : name + "-" + std::to_string(i + 1) + ".png");
        if (!image || !Render::Snapshot::writePNG(*image, path.string())) {
            Foundation::log(Foundation::LogLevel::error, "cannot write " + path.string());
            return false;
        }
        Foundation::print("wrote " + path.string());
    }
    return true;
}

}  // namespace

std::shared_ptr<UIViewController> makeMarkdownDebugScreen(const std::filesystem::path& markdownFile) {
    const auto text = readText(markdownFile);
    if (!text) return nullptr;
    return std::make_shared<MarkdownDebugController>(answerView(*text));
}

bool writeMarkdownSnapshots(const std::filesystem::path& markdownFile, const std::filesystem::path& folder) {
    const auto text = readText(markdownFile);
    if (!text) return false;
    const UIEdgeInsets insets = AgentMessageView::answerInsets();
    const CGFloat width = UIScreen::main().size.width;
    const CGFloat answerWidth = width - insets.left - insets.right;
    const CGFloat pageHeight = std::floor(maxSurfacePixels / UIScreen::main().scale());
    bool written = true;
    for (auto style : {UIUserInterfaceStyle::light, UIUserInterfaceStyle::dark}) {
        UIScreen::main().userInterfaceStyle = style;
        UIApplication::shared().traitEnvironmentDidChange();
        // Built anew for each appearance, as the message list reloads its answers when it switches.
        auto wrapper = answerView(*text);
        const CGFloat height = wrapper->heightForWidth(answerWidth);
        wrapper->setFrame({insets.left, insets.top, answerWidth, height});
        auto picture = UIView::make(CGRect{0, 0, width, insets.top + height + insets.bottom});
        picture->setBackgroundColor(Palette::backgroundPrimary());
        picture->addSubview(wrapper);
        const std::string name =
            std::string("markdown-") + (style == UIUserInterfaceStyle::dark ? "dark" : "light");
        const auto tops = pageTops(*picture, pageHeight, insets.left, insets.left + answerWidth);
        written = writePages(*picture, tops, folder, name);
        if (!written) break;
    }
    UIScreen::main().userInterfaceStyle = UIUserInterfaceStyle::light;
    UIApplication::shared().traitEnvironmentDidChange();
    return written;
}
