/*
 * Draws views into bitmaps slice by slice and joins them into one tall image between a header and
 * a footer. make() fixes the scale and the height budget and draws the header as the first page.
 * append() cuts each view into slices that fit both the budget and the current page, and
 * flushPage() turns the buffered slices into a page. finish() flushes the rest, draws the footer
 * and stacks everything; it moves the pages out, so it comes last. Views go in from top to bottom,
 * and a failure comes back as a SnapshotError.
 */
#include "src/Pages/Session/SessionMessage/MessageList/Share/SnapshotGenerator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/concurrency/GlobalActors.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/ProcessInfo.hpp"
#include "platform/foundation/Try.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIFont.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Views/UIKit/ColorHelpers.hpp"
#include "src/Views/UIKit/VTColorThemeKit.hpp"
#include "src/Views/UIKit/VTLineView.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/foundation/UILabelExtensions.hpp"
#include "src/storage/VTColorThemeStore.hpp"

using namespace UIKit;

namespace {

using SnapshotImagePtr = std::shared_ptr<const UIImage>;

struct MergeImageActorTag {
    static constexpr const char* name = "MergeImageActor";
};
// Page merges run here, off the main actor.
using MergeImageActor = Concurrency::GlobalActor<MergeImageActorTag>;

// The largest side a bitmap context takes.
constexpr double snapshotMaxBitmapSide = 32767;

UIColor snapshotLogoTint() {
    return UIColor::dynamic(UIColor::fromHex(0x426EFE), UIColor::fromHex(0x507BF2));
}
UIColor snapshotFooterLineColor() {
    return UIColor::dynamic(UIColor::fromHex(0xD4D4D4), UIColor::fromHex(0x474849));
}
UIColor snapshotFooterTextColor() {
    return UIColor::fromHex(0x8E9094);
}

UIUserInterfaceStyle snapshotThemeStyle() {
    return interfaceStyle(VTColorThemeStore::current().appColorScheme());
}

// The views placed inside inherit the style override, so their dynamic colours resolve to the
// app's theme and not the system's.
std::shared_ptr<UIWindow> makeSnapshotWindow(CGFloat width, CGFloat height) {
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, width, height});
    window->setOverrideUserInterfaceStyle(snapshotThemeStyle());
    return window;
}

// The view's bounds drawn into a bitmap of `size` points; what the view leaves undrawn stays clear.
std::expected<SnapshotImagePtr, SnapshotError> renderSnapshotBitmap(UIView& view, CGSize size,
                                                                    CGFloat scale) {
    const double w = size.width * scale, h = size.height * scale;
    // Written as a negation so that NaN fails too. The height may be less than one pixel, since
    // the last slice of a view can be that thin. At scale 3 the limit is about 10922 points a
    // side.
    if (!(w >= 1 && h > 0) || w > snapshotMaxBitmapSide || h > snapshotMaxBitmapSide)
        return std::unexpected(SnapshotMakeContextError{size});
    auto image = Render::Snapshot::ofView(view, scale);
    if (!image || image->pixels().empty()) return std::unexpected(SnapshotMakeImageError{size});
    return image;
}

// Rows follow each other from the top without gaps, so pixel (x, y) is at y * pixelWidth + x.
struct SnapshotStackedPixels {
    std::vector<std::uint32_t> pixels;
    int pixelWidth = 0;
    int rows = 0;
};

// Stacks bitmaps of one pixel width top to bottom; each is let go once copied.
std::expected<SnapshotStackedPixels, SnapshotError> stackSnapshotPixels(std::vector<SnapshotImagePtr> images,
                                                                        CGFloat width, CGFloat scale) {
    std::size_t rows = 0;
    CGFloat height = 0;
    // The first bitmap sets the width the others must match. The computed width only stands in for
    // an empty list, which then fails on rows == 0.
    const int pixelWidth =
        images.empty() ? static_cast<int>(std::lround(width * scale)) : images.front()->pixelWidth();
    for (const auto& image : images) {
        rows += static_cast<std::size_t>(image->pixelHeight());
        height += image->size().height;
    }
    const CGSize size{width, height};
    // One bitmap of another width would shift all the rows after it in the flat buffer.
    for (const auto& image : images)
        if (image->pixelWidth() != pixelWidth) return std::unexpected(SnapshotMakeContextError{size});
    if (rows == 0 || pixelWidth <= 0 || rows > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::unexpected(SnapshotMakeContextError{size});
    SnapshotStackedPixels stacked;
    stacked.pixelWidth = pixelWidth;
    stacked.rows = static_cast<int>(rows);
    stacked.pixels.reserve(rows * static_cast<std::size_t>(pixelWidth));
    // Turned round so that the topmost bitmap is at the back, where pop_back can release it right
    // after its copy: A, B, C is stored as C, B, A and still copied as A, B, C. This keeps the
    // inputs from all staying in memory beside the full output.
    std::reverse(images.begin(), images.end());
    while (!images.empty()) {
        const auto& top = images.back()->pixels();
        stacked.pixels.insert(stacked.pixels.end(), top.begin(), top.end());
        images.pop_back();
    }
    return stacked;
}

SnapshotImagePtr snapshotImageOf(SnapshotStackedPixels stacked, CGFloat scale) {
    return std::make_shared<const UIImage>(stacked.pixelWidth, stacked.rows, scale,
                                           std::move(stacked.pixels));
}

// Takes the bitmaps by value, so the coroutine owns them while it runs on the other actor.
Concurrency::Task<std::expected<SnapshotImagePtr, SnapshotError>> mergeSnapshotImages(
    std::vector<SnapshotImagePtr> images, CGFloat width, CGFloat scale) {
    auto stacked = VT_CO_TRY(stackSnapshotPixels(std::move(images), width, scale));
    co_return snapshotImageOf(std::move(stacked), scale);
}

// The last `height` points of the image's rows fade into the colour: clear at the top, solid at the
// bottom edge.
void fadeSnapshotOut(std::vector<std::uint32_t>& pixels, int pixelWidth, int endRow, int fadeRows,
                     CGColor color) {
    // When the image is shorter than the fade, the loop starts at row 0 with the fade already
    // under way.
    const int start = std::max(0, endRow - fadeRows);
    const double r = color.red * 255, g = color.green * 255, b = color.blue * 255;
    for (int y = start; y < endRow; ++y) {
        // The + 1 makes the last row fully solid: with 4 fade rows the shares are 0.25, 0.5, 0.75
        // and 1.
        const double a = fadeRows <= 0 ? 1 : static_cast<double>(y - (endRow - fadeRows) + 1) / fadeRows;
        const double keep = 1 - a;
        for (int x = 0; x < pixelWidth; ++x) {
            auto& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(pixelWidth) +
                             static_cast<std::size_t>(x)];
            const auto channel = [&](int shift, double over) {
                const double under = static_cast<double>((p >> shift) & 0xFF);
                return static_cast<std::uint32_t>(std::clamp(std::lround(over * a + under * keep), 0L, 255L))
                       << shift;
            };
            // Alpha moves towards 255 together with the colours, so pixels left clear by the
            // drawing become solid as well.
            p = channel(24, 255) | channel(16, r) | channel(8, g) | channel(0, b);
        }
    }
}

// The height is fixed, so the header takes the same part of the budget whether or not the logo is
// found.
std::shared_ptr<UIView> makeSnapshotHeaderView(CGFloat width) {
    auto header = UIView::make({0, 0, width, SnapshotGenerator::headerHeight});
    header->setBackgroundColor(SnapshotGenerator::pageBackgroundColor());
    if (auto logo = Asset::Share::shareLogo().image()) {
        auto view = UIImageView::make(logo->withRenderingMode(UIImageRenderingMode::alwaysTemplate));
        view->setTintColor(snapshotLogoTint());
        view->setFrame({32, 72, logo->size().width, logo->size().height});
        header->addSubview(view);
    }
    header->layoutIfNeeded();
    return header;
}

// Starts with height 0 because the final height depends on the wrapped text. At width 390 and
// scale 3, a text 36 points tall gives 28 + 0.33 + 30 + 36 + 30 = 124.33 points.
std::shared_ptr<UIView> makeSnapshotFooterView(CGFloat width, CGFloat scale) {
    auto footer = UIView::make({0, 0, width, 0});
    footer->setBackgroundColor(SnapshotGenerator::pageBackgroundColor());
    auto line = std::make_shared<VTLineView>(VTLineView::LineStyle::horizontalBottom);
    line->setLineColor(snapshotFooterLineColor());
    // One physical pixel at any scale.
    const CGFloat lineHeight = 1 / scale;
    line->setFrame({32, 28, std::max<CGFloat>(0, width - 64), lineHeight});
    footer->addSubview(line);
    auto label = UILabel::make();
    label->setNumberOfLines(0);
    setText(*label, Foundation::localizedString("shareImageFooterAlert"), snapshotFooterTextColor(),
            UIFont::systemFont(12), 18, NSTextAlignment::center);
    const CGFloat textWidth = std::max<CGFloat>(0, width - 64);
    const CGFloat textHeight = std::ceil(label->sizeThatFits({textWidth, 1e6}).height);
    label->setFrame({32, 28 + lineHeight + 30, textWidth, textHeight});
    footer->addSubview(label);
    footer->setFrame({0, 0, width, 28 + lineHeight + 30 + textHeight + 30});
    footer->layoutIfNeeded();
    return footer;
}

}  // namespace

// A twentieth of the memory, held between a floor and a cap, then quartered. 4 GiB gives
// 214,748,365 and so about 53.7 million pixels; the cap gives 78,643,200. The floor value is a
// quarter of the threshold, so the result does not jump there.
double SnapshotGenerator::maxPixelCount(std::uint64_t physicalMemory) {
    const double m = static_cast<double>(physicalMemory) / 20;
    if (m < 52'428'800) return 13'107'200;
    return std::min(m, 314'572'800.0) * 0.25;
}

double SnapshotGenerator::maxPixelCount() {
    return maxPixelCount(Foundation::ProcessInfo::physicalMemory());
}

UIColor SnapshotGenerator::pageBackgroundColor() {
    return UIColor::dynamic(UIColor::fromHex(0xFFFFFF), UIColor::fromHex(0x0F0F0F));
}

SnapshotGenerator::SnapshotGenerator(CGFloat width) : width_(width) {}
SnapshotGenerator::~SnapshotGenerator() = default;

Concurrency::Task<SnapshotGenerator::Expected> SnapshotGenerator::make(CGFloat width) {
    auto generator = std::make_unique<SnapshotGenerator>(width);
    auto& g = *generator;
    g.scale_ = UIScreen::main().scale();
    g.wrapper_ = UIView::make();
    // Built before the budget, which needs its height. The window is kept in the generator so that
    // the footer is still in a themed window when finish() draws it.
    g.footerView_ = makeSnapshotFooterView(width, g.scale_);
    g.footerWindow_ = makeSnapshotWindow(width, g.footerView_->frame().height());
    g.footerWindow_->addSubview(g.footerView_);
    // One point of height costs width * scale * scale pixels: at width 390 and scale 3 that is
    // 3510, so 53.7 million pixels allow about 15,296 points, less footer and header. If nothing
    // is left, append() answers true at once.
    g.totalRemainHeight_ = g.currentMaxHeight_ = std::ceil(maxPixelCount() / (width * g.scale_ * g.scale_)) -
                                                 std::ceil(g.footerView_->frame().height()) - headerHeight;
    g.pageHeight_ = g.currentPageRemainHeight_ = UIScreen::main().bounds().height();

    auto header = makeSnapshotHeaderView(width);
    auto window = makeSnapshotWindow(width, headerHeight);
    window->addSubview(header);
    auto image = renderSnapshotBitmap(*header, header->bounds().size, g.scale_);
    // Detached before the result is checked, so this happens on failure too.
    header->removeFromSuperview();
    g.pageImages_.push_back(VT_CO_TRY(std::move(image)));
    co_return generator;
}

// Answers true once the height budget is used up and false when the whole view went in with room
// to spare. The view is moved into the wrapper for the drawing and is left without a superview and
// with its origin.y changed.
Concurrency::Task<std::expected<bool, SnapshotError>> SnapshotGenerator::append(
    std::shared_ptr<UIView> view) {
    if (totalRemainHeight_ <= 0) co_return true;
    const CGFloat h = view->frame().height();
    if (h <= 0) co_return false;
    auto window = makeSnapshotWindow(width_, pageHeight_);
    wrapper_->setOverrideUserInterfaceStyle(snapshotThemeStyle());
    window->addSubview(wrapper_);
    wrapper_->addSubview(view);
    CGFloat offset = 0, rest = h;
    std::optional<bool> outcome;
    std::optional<SnapshotError> failure;
    while (!outcome && !failure) {
        // With 300 points left on an 844-point page and ample budget, a 2000-point view is cut
        // into 300, 844, 844 and 12.
        const CGFloat v = std::min({rest, totalRemainHeight_, currentPageRemainHeight_});
        wrapper_->setFrame({0, 0, width_, v});
        auto frame = view->frame();
        // The wrapper is as tall as the slice and the view slides up beneath it, so the wrapper's
        // bounds show the view from offset to offset + v.
        frame.origin.y = -offset;
        view->setFrame(frame);
        auto slice = renderSnapshotBitmap(*wrapper_, {width_, v}, scale_);
        if (!slice) {
            failure = slice.error();
            break;
        }
        bufferImage_.push_back(std::move(*slice));
        currentPageRemainHeight_ -= v;
        totalRemainHeight_ -= v;
        if (totalRemainHeight_ <= 0) {
            // Tells finish() to fade the end of the content. A view that ends exactly on the
            // budget gets here as well.
            needGradient_ = true;
            if (auto flushed = co_await flushPage(); !flushed) failure = flushed.error();
            outcome = true;
            break;
        }
        // The flush also restores the page's remaining height; without it the next slice would
        // have height 0 and be refused.
        if (currentPageRemainHeight_ <= 0) {
            if (auto flushed = co_await flushPage(); !flushed) {
                failure = flushed.error();
                break;
            }
        }
        offset += v;
        rest -= v;
        if (rest <= 0) outcome = false;
    }
    // Reached on success and on failure, so neither view stays attached to the temporary window.
    view->removeFromSuperview();
    wrapper_->removeFromSuperview();
    // Checked first, because a failed flush at the end of the budget leaves an outcome set as
    // well.
    if (failure) co_return std::unexpected(*failure);
    co_return *outcome;
}

Concurrency::Task<std::expected<void, SnapshotError>> SnapshotGenerator::flushPage() {
    // Nothing is buffered when the last slice ended exactly on a page boundary; that counts as
    // success.
    if (bufferImage_.empty()) co_return std::expected<void, SnapshotError>();
    // A single slice already is the page, which saves a copy and a change of actor.
    if (bufferImage_.size() == 1) {
        pageImages_.push_back(std::move(bufferImage_.front()));
        bufferImage_.clear();
    } else {
        // Moved out before the wait, so the buffer is already empty while the merge runs.
        auto slices = std::move(bufferImage_);
        bufferImage_.clear();
        auto mergedResult = co_await MergeImageActor::run(mergeSnapshotImages(std::move(slices), width_, scale_));
        auto merged = VT_CO_TRY(std::move(mergedResult));
        pageImages_.push_back(std::move(merged));
    }
    currentPageRemainHeight_ = pageHeight_;
    co_return std::expected<void, SnapshotError>();
}

// The footer is drawn outside the height budget's slicing, since make() already set its height
// aside.
Concurrency::Task<std::expected<SnapshotGenerator::Result, SnapshotError>> SnapshotGenerator::finish() {
    auto flushed = co_await flushPage();
    VT_CO_TRY(std::move(flushed));
    auto footer = VT_CO_TRY(renderSnapshotBitmap(*footerView_, footerView_->bounds().size, scale_));
    auto pages = std::move(pageImages_);
    pageImages_.clear();
    int contentRows = 0;
    // Counted before the footer joins the pages, so the fade ends at the last content row and
    // leaves the footer untouched.
    for (const auto& page : pages) contentRows += page->pixelHeight();
    pages.push_back(std::move(footer));
    auto stacked = VT_CO_TRY(stackSnapshotPixels(std::move(pages), width_, scale_));
    if (needGradient_)
        fadeSnapshotOut(stacked.pixels, stacked.pixelWidth, contentRows,
                        static_cast<int>(std::lround(gradientHeight * scale_)),
                        themedCGColor(pageBackgroundColor()));
    co_return Result{snapshotImageOf(std::move(stacked), scale_), needGradient_};
}
