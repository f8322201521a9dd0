#include "src/storage/LocalFiles.hpp"

#include <vector>

#include "platform/foundation/FileLocations.hpp"
#include "platform/storage/FileName.hpp"

namespace LocalFiles {

std::filesystem::path documentsDirectory() { return Foundation::FileLocations::documentDirectory(); }

std::filesystem::path keyValueDirectory(const std::filesystem::path& documents) { return documents / "kv"; }

bool isUsableUserId(std::string_view userId) {
    return Storage::isSafeFileName(userId) && userId.front() != '.';
}

std::optional<std::filesystem::path> userFile(const std::filesystem::path& folder, std::string_view userId,
                                              std::string_view suffix) {
    if (!isUsableUserId(userId)) return std::nullopt;
    return Storage::fileInFolder(folder, userId, suffix);
}

bool isUserFileName(std::string_view name, std::string_view userId) {
    if (userId.empty() || !name.starts_with(userId)) return false;
    return name.size() == userId.size() || name[userId.size()] == '.';
}

void removeUserFiles(std::string_view userId, const std::filesystem::path& documents) {
    if (!isUsableUserId(userId)) return;
    std::error_code ec;
    std::vector<std::filesystem::path> owned;
    auto it = std::filesystem::recursive_directory_iterator(documents, ec);
    if (ec) return;
    for (const auto end = std::filesystem::recursive_directory_iterator(); it != end; it.increment(ec)) {
        if (ec) return;
        if (isUserFileName(it->path().filename().string(), userId)) {
            owned.push_back(it->path());
            if (it->is_directory(ec)) it.disable_recursion_pending();
        }
    }
    for (const auto& path : owned) std::filesystem::remove_all(path, ec);
}

}  // namespace LocalFiles
