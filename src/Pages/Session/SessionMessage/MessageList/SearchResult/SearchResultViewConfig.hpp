#pragma once

#include <concepts>

// How a search-result page shows its rows: with their numbers or without. The page and its rows
// are generic over it, so each configuration has a row class (and reuse identifier) of its own.
template <class Config>
concept SearchResultViewConfig = requires {
    { Config::showsIndex } -> std::convertible_to<bool>;
    { Config::name } -> std::convertible_to<const char*>;
};
