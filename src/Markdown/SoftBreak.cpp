/*
 * Creates a soft break as a root node with no parsed range.
 */
#include "src/Markdown/SoftBreak.hpp"

SoftBreak::SoftBreak() : TypedMarkup(rootData(RawMarkupData::softBreak{}, std::nullopt, {})) {}
