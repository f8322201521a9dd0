#pragma once

// Search-result rows that show their number (1 for the first row).
struct SearchResultViewConfigShowIndex {
    static constexpr bool showsIndex = true;
    static constexpr const char* name = "SearchResultViewConfigShowIndex";
};
