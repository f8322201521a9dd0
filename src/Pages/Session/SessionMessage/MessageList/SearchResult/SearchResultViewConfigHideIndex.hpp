#pragma once

// Search-result rows without numbers.
struct SearchResultViewConfigHideIndex {
    static constexpr bool showsIndex = false;
    static constexpr const char* name = "SearchResultViewConfigHideIndex";
};
