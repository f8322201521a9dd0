#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

namespace Storage {

// A store file that failed its check is kept beside where it lay, as "<name>.damaged-<UTC time>", so
// that a new store can take its place and the old one can still be looked at. One damaged copy of a
// file is kept, the newest: earlier ones are removed first.
//
// `companions` are suffixes of files that belong to it ("-wal"): each moves along, its suffix after
// the new name. `derived` suffixes name files that are rebuilt from the others ("-shm", "-lock"):
// they are removed. Gives the new name, or none when the name leaves no room for the longer one: the
// damaged files are then removed. A companion that can be neither moved nor removed fails
// it (a new store must never meet an old store's companion), and the file is put back.
std::expected<std::optional<std::filesystem::path>, std::error_code> setAsideDamaged(
    const std::filesystem::path& file, std::span<const std::string_view> companions,
    std::span<const std::string_view> derived);

}  // namespace Storage
