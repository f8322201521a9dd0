#include "platform/storage/FileName.hpp"

namespace Storage {

namespace {
// NAME_MAX is 255 on the file systems we run on; keep room for suffixes such as ".db-journal".
constexpr std::size_t maxNameLength = 255 - 16;
}  // namespace

bool isSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.size() > maxNameLength) return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::filesystem::path> fileInFolder(const std::filesystem::path& folder, std::string_view id,
                                                  std::string_view suffix) {
    if (!isSafeFileName(id)) return std::nullopt;
    return folder / (std::string(id) + std::string(suffix));
}

}  // namespace Storage
