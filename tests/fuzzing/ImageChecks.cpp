// Image bytes from outside: downloaded ones, the image cache's files, a picked photo and a diagram
// page's picture, each decoded where the app decodes them.
#include "tests/fuzzing/OutsideInputChecks.hpp"

#include "tests/fuzzing/CheckSupport.hpp"

#include "platform/imageloading/DefaultImageProcessor.hpp"
#include "platform/imageloading/DiskStorage.hpp"
#include "platform/imageloading/ImageCache.hpp"
#include "platform/imageloading/MemoryStorage.hpp"
#include "platform/photos/UIImagePickerController.hpp"
#include "platform/uikit/UIImage.hpp"

#include <algorithm>
#include <filesystem>

namespace OutsideInputChecks {

namespace {

using UIKit::UIImage;
using UIKit::UIImagePtr;

// A decoded image is whole: its pixels are those of its size, within the pixel budget.
std::string imageShapeFinding(const UIImagePtr& image, std::string_view what) {
    if (!image) return {};
    const std::int64_t width = image->pixelWidth();
    const std::int64_t height = image->pixelHeight();
    if (width <= 0 || height <= 0) return std::string(what) + " has no pixels";
    if (width * height > UIImage::maxPixels) return std::string(what) + " is past the pixel budget";
    if (image->pixels().size() != static_cast<std::size_t>(width * height))
        return std::string(what) + " holds another number of pixels than its size";
    if (!(image->scale() > 0)) return std::string(what) + " has no scale";
    return {};
}

// What the image cache writes for an image without its bytes (PNG) reads back at the same size.
std::string pngRoundTripFinding(const UIImage& image) {
    const auto png = image.pngData();
    if (png.empty()) return "a decoded image cannot be written as PNG";
    const auto again = UIImage::decodeRaster(png, image.scale());
    if (!again || !*again) return "a decoded image written as PNG does not read back";
    if ((*again)->pixelWidth() != image.pixelWidth() || (*again)->pixelHeight() != image.pixelHeight())
        return "a decoded image written as PNG reads back at another size";
    return {};
}

std::string downloadedFinding(const std::vector<std::uint8_t>& bytes) {
    const ImageLoading::ImageProcessItem item = Foundation::Data(bytes);
    const auto image = ImageLoading::DefaultImageProcessor::shared()->process(item, {});
    if (auto finding = imageShapeFinding(image, "a downloaded image"); !finding.empty()) return finding;
    // The decoder's verdict with its reason agrees with the processor's.
    const auto decoded = UIImage::decode(bytes);
    if (decoded.has_value() != static_cast<bool>(image)) return "an image decodes otherwise with its reason";
    return image ? pngRoundTripFinding(*image) : "";
}

// The bytes as the cache's folder holds them under a key, read back through the cache (the default
// serializer decodes them), then the image stored again as the cache stores one without its bytes.
std::string cachedFinding(const std::vector<std::uint8_t>& bytes) {
    static const auto folder = freshFolder("image-cache");
    auto disk = std::make_shared<ImageLoading::DiskStorage>(ImageLoading::DiskStorage::Config{folder});
    ImageLoading::ImageCache cache(std::make_shared<ImageLoading::MemoryStorage>(), disk);
    if (!disk->store(Foundation::Data(bytes), "https://images.example/a.png")) return {};
    const auto read = finish(cache.retrieveImage("https://images.example/a.png", {}));
    if (!read) return {};
    if (auto finding = imageShapeFinding(*read, "a cached image"); !finding.empty()) return finding;
    if (!*read) return {};
    const auto stored = finish(cache.store(*read, std::nullopt, "https://images.example/b.png", {}, true));
    cache.clearMemoryCache();
    const auto again = finish(cache.retrieveImage("https://images.example/b.png", {}));
    (void)stored;
    (void)cache.clearDiskCache();
    if (!again || !*again) return "an image the cache stored does not read back";
    if ((**again).pixelWidth() != (**read).pixelWidth() || (**again).pixelHeight() != (**read).pixelHeight())
        return "an image the cache stored reads back at another size";
    return {};
}

// A picked photo is at most maxPixelSide on its longer side, whatever the file claims.
std::string pickedFinding(const std::vector<std::uint8_t>& bytes) {
    static const auto folder = freshFolder("picked-photo");
    for (const char* name : {"photo.jpg", "photo.png"}) {
        const auto file = folder / name;
        writeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        const auto photo = Photos::UIImagePickerController::photo(file);
        std::filesystem::remove(file);
        if (auto finding = imageShapeFinding(photo, "a picked photo"); !finding.empty()) return finding;
        if (photo && std::max(photo->pixelWidth(), photo->pixelHeight()) >
                         Photos::UIImagePickerController::maxPixelSide)
            return "a picked photo is larger than a camera's";
    }
    return {};
}

// A diagram page's picture (and a web view's snapshot): PNG or JPEG only.
std::string pagePictureFinding(const std::vector<std::uint8_t>& bytes) {
    const auto image = UIImage::fromRasterData(bytes, 3);
    if (auto finding = imageShapeFinding(image, "a diagram's picture"); !finding.empty()) return finding;
    const auto decoded = UIImage::decodeRaster(bytes, 3);
    if (decoded.has_value() != static_cast<bool>(image)) return "a picture decodes otherwise with its reason";
    return {};
}

}  // namespace

std::string imageFinding(std::string_view input) {
    if (input.empty()) return {};
    const std::vector<std::uint8_t> bytes(input.begin() + 1, input.end());
    switch (static_cast<unsigned char>(input[0]) % 4) {
        case 0: return downloadedFinding(bytes);
        case 1: return cachedFinding(bytes);
        case 2: return pickedFinding(bytes);
        default: return pagePictureFinding(bytes);
    }
}

}  // namespace OutsideInputChecks
