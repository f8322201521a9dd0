/*
 * Makes a photo picker out of the general file chooser: the constructor gives the base class a
 * folder, an image filter and a selection limit, and the chosen files come back through deliver.
 * There they are wrapped as picker results and handed to the weakly held delegate, if it still
 * exists.
 */
#include "platform/photos/PHPickerViewController.hpp"

#include <cstdlib>
#include <system_error>

#include "platform/photos/PHPhotoLibrary.hpp"
#include "platform/uniformtypes/UTType.hpp"

namespace Photos {

namespace {

bool isImageFile(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    if (extension.empty()) return false;
    // The extension comes with its dot, so ".png" is looked up as "png".
    extension.erase(0, 1);
    return UniformTypes::UTType::fromFilenameExtension(extension, UniformTypes::UTType::image()).has_value();
}

}  // namespace

// Bases are built before members, so the limit and the filter choice must be read from the
// parameter, not from the configuration member.
PHPickerViewController::PHPickerViewController(PHPickerConfiguration configuration_,
                                               std::filesystem::path folder)
    : FileChooserViewController({std::move(folder), configuration_.imagesOnly ? isImageFile : nullptr,
                                 configuration_.selectionLimit, "Photos"},
                                {}),
      configuration(configuration_) {}

std::filesystem::path PHPickerViewController::defaultFolder() {
    std::error_code error;
    const auto library = PHPhotoLibrary::libraryFolder();
    if (std::filesystem::is_directory(library, error) && !std::filesystem::is_empty(library, error))
        return library;
    if (const char* home = std::getenv("HOME")) {
        const auto pictures = std::filesystem::path(home) / "Pictures";
        if (std::filesystem::is_directory(pictures, error)) return pictures;
        return home;
    }
    // Without HOME the library folder is the answer even when it is empty or missing.
    return library;
}

std::vector<PHPickerResult> PHPickerViewController::results(const std::vector<std::filesystem::path>& files) {
    std::vector<PHPickerResult> results;
    for (const auto& file : files) results.push_back({std::make_shared<NSItemProvider>(file), file.string()});
    return results;
}

void PHPickerViewController::deliver(std::vector<std::filesystem::path> files) {
    if (const auto d = delegate.lock()) d->didFinishPicking(*this, results(files));
}

}  // namespace Photos
