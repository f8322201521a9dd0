#pragma once

#include "src/events/VTEventProperties.hpp"
#include "src/storage/MMKVWrapper.hpp"

#include <string_view>

// Applies a search-state word to the stored web-search toggle: "on" turns it on, "off" turns it off,
// any other word (compared exactly) keeps it. A change is reported first ("search_enabled_toggle"
// with the reason); the toggle is written back in every case. True when it changed.
bool applySearchState(MMKVWrapper<bool>& searchSelected, std::string_view state,
                      VTEvent::Properties::SearchToggleReason reason);
