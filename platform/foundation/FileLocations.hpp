#pragma once

#include <filesystem>
#include <optional>

namespace Foundation {

// Where the app keeps its local files. Everything lives under one application data folder:
// the folder set with setApplicationDataDirectory, else $VANTOREL_DATA_DIR, else
// $XDG_DATA_HOME/vantorel, else ~/.local/share/vantorel. Tests point it at a temporary folder.
namespace FileLocations {

// The folders are made (owner-only) when first asked for; the path is returned even when that fails,
// so that the caller's own open reports the error.
std::filesystem::path applicationDataDirectory();
std::filesystem::path documentDirectory();  // <data>/Documents: databases
std::filesystem::path cachesDirectory();    // <data>/Caches: data that can be fetched again

// nullopt goes back to the environment's choice.
void setApplicationDataDirectory(std::optional<std::filesystem::path> folder);

}  // namespace FileLocations

}  // namespace Foundation
