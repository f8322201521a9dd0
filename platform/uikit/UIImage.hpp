#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.hpp"
#include "platform/uikit/UIColor.hpp"

namespace UIKit {

enum class UIImageRenderingMode { automatic, alwaysOriginal, alwaysTemplate };

// Why bytes gave no image.
enum class UIImageDecodingError {
    unrecognised,  // not PNG, JPEG or SVG
    damaged,       // the decoder refused the data
    tooLarge,      // the header claims more pixels than maxPixels; nothing was allocated for them
};

// A decoded bitmap (premultiplied 32-bit ARGB, native byte order) with its scale. Images are
// immutable and shared; variants (tinted, resized) are new images.
class UIImage {
public:
    UIImage(int pixelWidth, int pixelHeight, CGFloat scale, std::vector<std::uint32_t> pixels);

    // PNG, JPEG or SVG bytes, recognised by their content; absent for anything else or for
    // damaged data. SVGs are drawn at their own size (or at size when given) at the scale.
    static std::shared_ptr<const UIImage> fromData(const std::vector<std::uint8_t>& data, CGFloat scale = 1,
                                                   std::optional<CGSize> svgSize = std::nullopt);
    // PNG or JPEG bytes only; absent for anything else.
    static std::shared_ptr<const UIImage> fromRasterData(const std::vector<std::uint8_t>& data,
                                                         CGFloat scale = 1);
    // As fromData and fromRasterData, with the reason when there is no image.
    static std::expected<std::shared_ptr<const UIImage>, UIImageDecodingError> decode(
        const std::vector<std::uint8_t>& data, CGFloat scale = 1, std::optional<CGSize> svgSize = std::nullopt);
    static std::expected<std::shared_ptr<const UIImage>, UIImageDecodingError> decodeRaster(
        const std::vector<std::uint8_t>& data, CGFloat scale = 1);
    // The pixel budget of one decoded image: a header that claims more is refused before its
    // pixels are allocated (a few bytes can claim gigabytes).
    static constexpr std::int64_t maxPixels = std::int64_t{8192} * 8192;
    // The longest side the 2D library draws: a longer one (within the budget, as a thin strip) is
    // refused too, since painting it put the whole frame's drawing in error.
    static constexpr std::int64_t maxSide = 32767;
    // SVG bytes through the SVG renderer, whatever they start with; the renderer's message when they
    // do not render. Drawings larger than maxSVGPixels on a side are scaled down to fit.
    static std::expected<std::shared_ptr<const UIImage>, std::string> fromSVGData(
        const std::vector<std::uint8_t>& data, CGFloat scale = 1, std::optional<CGSize> size = std::nullopt);
    static constexpr int maxSVGPixels = 4096;
    static std::shared_ptr<const UIImage> fromFile(const std::string& path, CGFloat scale = 1);
    // An asset of the app's resources: images/<name>@3x.png, images/<name>.png or images/<name>.svg.
    static std::shared_ptr<const UIImage> named(const std::string& name);
    // Starts decoding these assets on threads of their own, so that `named` finds them decoded, or
    // waits for the decode under way rather than doing it again. Names already asked for are skipped.
    static void prefetchNamed(const std::vector<std::string>& names);
    // Assets `named` decoded on the calling thread itself since the process started (tests count work
    // with it).
    static std::size_t namedDecodedOnThisThread();
    // One of the platform's symbol images (images/system/<name>.svg), as a template drawn in
    // the colour of the text or view around it; absent for an unknown name.
    static std::shared_ptr<const UIImage> systemImageNamed(const std::string& name);
    // A single-colour image (placeholders, backgrounds).
    static std::shared_ptr<const UIImage> filled(CGSize size, const UIColor& color, CGFloat scale = 1);

    CGSize size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
    CGFloat scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    // Straight RGBA of one pixel (tests and hit checks).
    CGColor pixelColor(int x, int y) const;

    UIImageRenderingMode renderingMode() const { return mode_; }
    std::shared_ptr<const UIImage> withRenderingMode(UIImageRenderingMode mode) const;
    // The image's shape filled with the colour (resolved against the current traits).
    std::shared_ptr<const UIImage> withTintColor(const UIColor& color) const;
    // At the given scale (0: the image's own).
    std::shared_ptr<const UIImage> resized(CGSize size, CGFloat scale = 0) const;

    std::vector<std::uint8_t> pngData() const;
    std::vector<std::uint8_t> jpegData(double quality) const;

private:
    int pixelWidth_;
    int pixelHeight_;
    CGFloat scale_;
    std::vector<std::uint32_t> pixels_;
    UIImageRenderingMode mode_ = UIImageRenderingMode::automatic;
};

using UIImagePtr = std::shared_ptr<const UIImage>;

}  // namespace UIKit
