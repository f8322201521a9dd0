#pragma once

#include <filesystem>

// Writes PNGs of the UI kit in light and dark: the controls page (buttons in their states, the
// switch, the navigation bars, the retry view), the toast and loading cards, the text views and
// the sweep, an alert, a sheet, and the sheet navigation controller at its medium detent.
// Returns false when a file cannot be written.
bool writeKitGallery(const std::filesystem::path& folder);
