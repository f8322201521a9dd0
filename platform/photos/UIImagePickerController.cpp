/*
 * Stands in for a camera by letting the user choose one picture file from a folder. deliver loads
 * the file through photo, which checks it again and shrinks it if needed, then shows it full size
 * over the chooser and hands it to the delegate. Without a usable picture the delegate hears of a
 * cancel instead.
 */
#include "platform/photos/UIImagePickerController.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace Photos {

namespace {

bool isCameraPicture(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // Lower-cased first, so "A.JPG" passes like "a.jpg".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (extension != ".jpg" && extension != ".jpeg" && extension != ".png") return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // A file whose size can't be read is refused, and one of exactly the limit is accepted.
    return !error && size <= UIImagePickerController::maxFileBytes;
}

}  // namespace

UIImagePickerController::UIImagePickerController(std::filesystem::path folder)
    : FileChooserViewController({std::move(folder), isCameraPicture, 1, "Camera"}, {}) {
    modalPresentationStyle = UIKit::UIModalPresentationStyle::fullScreen;
}

std::filesystem::path UIImagePickerController::defaultFolder() {
    std::error_code error;
    if (const char* home = std::getenv("HOME")) {
        const auto pictures = std::filesystem::path(home) / "Pictures";
        if (std::filesystem::is_directory(pictures, error)) return pictures;
        return home;
    }
    return std::filesystem::current_path();
}

std::shared_ptr<const UIKit::UIImage> UIImagePickerController::photo(const std::filesystem::path& file) {
    // Repeats the chooser's filter, because photo can be called with any path and the file may
    // have changed since it was listed.
    if (!isCameraPicture(file)) return nullptr;
    auto image = UIKit::UIImage::fromFile(file.string());
    if (!image) return nullptr;
    const int longer = std::max(image->pixelWidth(), image->pixelHeight());
    if (longer <= maxPixelSide) return image;
    // Both sides shrink by the same ratio, which keeps the proportions. If the limit were 2000, a
    // picture of 4000 by 3000 would get 0.5 and become 2000 by 1500. Smaller pictures are never
    // enlarged.
    const double ratio = static_cast<double>(maxPixelSide) / longer;
    const UIKit::CGSize size{std::round(image->pixelWidth() * ratio),
                             std::round(image->pixelHeight() * ratio)};
    return image->resized(size, 1);
}

void UIImagePickerController::deliver(std::vector<std::filesystem::path> files) {
    const auto d = delegate.lock();
    if (!d) return;
    const auto image = files.empty() ? nullptr : photo(files.front());
    // A cancelled choice and a file that can't be loaded both end here, so the delegate can't tell
    // them apart.
    if (!image) {
        d->didCancel(*this);
        return;
    }
    showReview(image);
    d->didFinishPickingImage(*this, image);
}

void UIImagePickerController::showReview(const std::shared_ptr<const UIKit::UIImage>& image) {
    // Keeps the divisions below from dividing by zero, and avoids loading a view just to show the
    // review.
    if (!isViewLoaded() || image->size().width <= 0 || image->size().height <= 0) return;
    auto& root = *view();
    const auto bounds = root.bounds();
    auto backdrop = UIKit::UIView::make(bounds);
    backdrop->setBackgroundColor(UIKit::UIColor::black());
    root.addSubview(backdrop);
    // The smaller ratio lets the whole picture fit. In bounds of 400 by 800, a picture of 2000 by
    // 1000 gets min(0.2, 0.8) = 0.2, is shown at 400 by 200 and starts 300 from the top.
    const double fit = std::min(bounds.width() / image->size().width, bounds.height() / image->size().height);
    const UIKit::CGSize shown{image->size().width * fit, image->size().height * fit};
    auto photo = std::make_shared<UIImagePickerReviewImageView>(image);
    photo->setContentMode(UIKit::UIViewContentMode::scaleAspectFit);
    photo->setFrame({(bounds.width() - shown.width) / 2, (bounds.height() - shown.height) / 2, shown.width,
                     shown.height});
    backdrop->addSubview(photo);
}

}  // namespace Photos
