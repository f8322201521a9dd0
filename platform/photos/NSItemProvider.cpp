/*
 * Offers a picked file under the type its extension names and hands out its path on the background
 * pool. The constructor settles the type once, and both the query and the loading go by it, not by
 * the file's contents.
 */
#include "platform/photos/NSItemProvider.hpp"

#include <system_error>

#include "platform/concurrency/Executor.hpp"
#include "platform/uniformtypes/UTType.hpp"

namespace Photos {

using UniformTypes::UTType;

NSItemProvider::NSItemProvider(std::filesystem::path file) : file_(std::move(file)) {
    std::string extension = file_.extension().string();
    // The extension comes with its dot: ".png" is looked up as "png".
    if (!extension.empty()) extension.erase(0, 1);
    if (const auto type = UTType::fromFilenameExtension(extension, UTType::data()))
        types_.push_back(type->identifier());
}

bool NSItemProvider::hasItemConformingToTypeIdentifier(const std::string& typeIdentifier) const {
    const auto wanted = UTType::fromIdentifier(typeIdentifier);
    if (!wanted) return false;
    for (const auto& identifier : types_)
        if (const auto own = UTType::fromIdentifier(identifier); own && own->conforms(*wanted)) return true;
    return false;
}

void NSItemProvider::loadFileRepresentation(const std::string& typeIdentifier, FileHandler handler) const {
    // Settled before posting; the closure carries copies, so the provider need not outlive the
    // load.
    const bool offered = hasItemConformingToTypeIdentifier(typeIdentifier);
    Concurrency::globalExecutor()->post(
        [file = file_, offered, handler = std::move(handler), typeIdentifier] {
            std::error_code error;
            if (!offered) {
                handler(std::nullopt, "The item offers no " + typeIdentifier + " representation.");
                return;
            }
            // Checked at load time, since the file can vanish after it was picked.
            if (!std::filesystem::is_regular_file(file, error)) {
                handler(std::nullopt, "The item's file is gone: " + file.string());
                return;
            }
            handler(file, std::nullopt);
        });
}

}  // namespace Photos
