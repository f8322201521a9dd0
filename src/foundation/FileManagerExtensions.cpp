/*
 * Lists a directory tree by walking it recursively with an error code instead of exceptions.
 */
#include "src/foundation/FileManagerExtensions.hpp"

#include <filesystem>
#include <system_error>

std::optional<std::vector<Foundation::URL>> allURLs(const Foundation::URL& directory) {
    std::error_code ec;
    const std::filesystem::path root = directory.path();
    if (!std::filesystem::is_directory(root, ec)) return std::nullopt;
    // Subfolders that deny access are passed over, so one locked folder does not fail the listing.
    std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied, ec);
    if (ec) return std::nullopt;
    std::vector<Foundation::URL> urls;
    for (const std::filesystem::recursive_directory_iterator end; it != end; it.increment(ec)) {
        // A failed step ends the walk; the URLs gathered so far are still returned.
        if (ec) break;
        urls.push_back(Foundation::URL::fileURLWithPath(it->path()));
    }
    return urls;
}
