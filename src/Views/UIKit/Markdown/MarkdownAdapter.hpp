#pragma once

#include <concepts>

#include "src/Views/UIKit/Markdown/MarkdownConfig.hpp"

// What tells answer text from reasoning text: a type without values that answers which style set
// to use and three switches. The node views, their caches and the flattener take it as their
// `Adapter` type argument.
template <class A>
concept MarkdownAdapter = requires {
    { A::config() } -> std::same_as<const MarkdownConfig&>;
    { A::showsCodeBlockBanner } -> std::convertible_to<bool>;
    { A::rendersLinks } -> std::convertible_to<bool>;
    { A::resolvesReferences } -> std::convertible_to<bool>;
};
