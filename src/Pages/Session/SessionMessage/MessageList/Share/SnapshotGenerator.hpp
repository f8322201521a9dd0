#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

#include "platform/concurrency/Task.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Share/SnapshotError.hpp"

namespace UIKit {
class UIWindow;
}

// The long share image, drawn within a pixel budget taken from the device's memory: a header with
// the logo, then each appended view cut into slices no taller than the room left on the current page
// (one screen high), then the footer. The slices of a page are merged off the main actor, and the
// pages are stacked at the end; each source bitmap is let go as soon as it is copied. Content past
// the budget is cut, faded out over its last 291 points, and the image is marked clamped. One
// generator per image; main actor.
class SnapshotGenerator {
  public:
    struct Result {
        std::shared_ptr<const UIKit::UIImage> image;
        bool isClamped = false;
    };
    using Expected = std::expected<std::unique_ptr<SnapshotGenerator>, SnapshotError>;

    static constexpr UIKit::CGFloat headerHeight = 132;
    static constexpr UIKit::CGFloat gradientHeight = 291;

    // The pixels one image may hold: a twentieth of the memory, a quarter of that up to 78,643,200,
    // and 13,107,200 on a device whose twentieth is under 50 MiB.
    static double maxPixelCount();
    static double maxPixelCount(std::uint64_t physicalMemory);
    // The page background: white, or #0F0F0F in dark mode.
    static UIKit::UIColor pageBackgroundColor();

    // A generator for the width in points, with its header drawn.
    static Concurrency::Task<Expected> make(UIKit::CGFloat width);

    // Slices the laid-out view into the pages. True once the budget is used up: nothing more may be
    // appended. A view of no height draws nothing.
    Concurrency::Task<std::expected<bool, SnapshotError>> append(std::shared_ptr<UIKit::UIView> view);
    // The pages, the fade when the content was cut, and the footer, as one image.
    Concurrency::Task<std::expected<Result, SnapshotError>> finish();

    UIKit::CGFloat width() const { return width_; }
    UIKit::CGFloat contentBudget() const { return currentMaxHeight_; }

    explicit SnapshotGenerator(UIKit::CGFloat width);
    ~SnapshotGenerator();

  private:
    Concurrency::Task<std::expected<void, SnapshotError>> flushPage();

    UIKit::CGFloat pageHeight_ = 0;
    UIKit::CGFloat width_ = 0;
    UIKit::CGFloat scale_ = 1;
    std::vector<std::shared_ptr<const UIKit::UIImage>> pageImages_;
    std::vector<std::shared_ptr<const UIKit::UIImage>> bufferImage_;
    UIKit::CGFloat currentPageRemainHeight_ = 0;
    UIKit::CGFloat totalRemainHeight_ = 0;
    UIKit::CGFloat currentMaxHeight_ = 0;
    bool needGradient_ = false;
    std::shared_ptr<UIKit::UIView> footerView_;
    std::shared_ptr<UIKit::UIWindow> footerWindow_;
    std::shared_ptr<UIKit::UIView> wrapper_;
};
