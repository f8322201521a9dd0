/*
 * Stores and reads a symbol link's destination. Construction and `setDestination` treat "no
 * destination" differently, so callers should handle both an absent and an empty value.
 */
#include "src/Markdown/SymbolLink.hpp"

SymbolLink::SymbolLink(std::optional<std::string> destination)
    : TypedMarkup(rootData(RawMarkupData::symbolLink{destination.value_or("")}, std::nullopt, {})) {}

const std::optional<std::string>& SymbolLink::destination() const {
    return payload<RawMarkupData::symbolLink>("Markdown/SymbolLink").destination;
}

void SymbolLink::setDestination(std::optional<std::string> destination) {
    if (destination && destination->empty()) destination.reset();
    replaceRawData(RawMarkupData::symbolLink{std::move(destination)});
}
