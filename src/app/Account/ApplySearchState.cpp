/*
 * Turns a state word into the next toggle value, reports a difference, then stores the value.
 */
#include "src/app/Account/ApplySearchState.hpp"

#include "src/events/VTEvent.hpp"

bool applySearchState(MMKVWrapper<bool>& searchSelected, std::string_view state,
                      VTEvent::Properties::SearchToggleReason reason) {
    const bool current = searchSelected.wrappedValue();
    // Starting from the stored value makes an unknown word, such as "ON", end as no change.
    bool next = current;
    if (state == "on") next = true;
    if (state == "off") next = false;
    if (next != current) VTEvent::trackSearchEnabledToggle(reason, next);
    searchSelected = next;
    return next != current;
}
