/*
 * Makes a document picker out of the general file chooser, with a filter built from the wanted
 * content types and a limit of one file. Chosen files come back through deliver, which closes the
 * picker and then tells the delegate either the file URLs or that the picker was cancelled.
 */
#include "platform/photos/UIDocumentPickerViewController.hpp"

#include <cstdlib>

namespace Photos {

namespace {

// The filter owns its list of types, as it outlives the constructor's argument. Conforming to one
// wanted type is enough, and an empty list accepts no file.
std::function<bool(const std::filesystem::path&)> conformingTo(std::vector<UniformTypes::UTType> types) {
    return [types = std::move(types)](const std::filesystem::path& file) {
        std::string extension = file.extension().string();
        if (!extension.empty()) extension.erase(0, 1);
        const auto type =
            UniformTypes::UTType::fromFilenameExtension(extension, UniformTypes::UTType::data());
        // A file of no known type is still data.
        const auto& own = type ? *type : UniformTypes::UTType::data();
        for (const auto& wanted : types)
            if (own.conforms(wanted)) return true;
        return false;
    };
}

}  // namespace

UIDocumentPickerViewController::UIDocumentPickerViewController(std::vector<UniformTypes::UTType> contentTypes,
                                                               std::filesystem::path folder)
    : FileChooserViewController({std::move(folder), conformingTo(std::move(contentTypes)), 1, "Files"}, {}) {}

std::filesystem::path UIDocumentPickerViewController::defaultFolder() {
    if (const char* home = std::getenv("HOME")) return home;
    return std::filesystem::current_path();
}

// The document picker closes itself once it has its answer, as the system's does; its delegate only
// takes the files.
void UIDocumentPickerViewController::deliver(std::vector<std::filesystem::path> files) {
    // Comes before the delegate check, so the picker closes even when its delegate is gone.
    if (presentingViewController()) dismiss(true);
    const auto d = delegate.lock();
    if (!d) return;
    // No files means the user cancelled, so didPickDocumentsAt never gets an empty list.
    if (files.empty()) {
        d->documentPickerWasCancelled(*this);
        return;
    }
    std::vector<Foundation::URL> urls;
    for (const auto& file : files) urls.push_back(Foundation::URL::fileURLWithPath(file));
    d->didPickDocumentsAt(*this, std::move(urls));
}

}  // namespace Photos
