/*
 * Builds a hard break as a childless root without a range.
 */
#include "src/Markdown/LineBreak.hpp"

LineBreak::LineBreak() : TypedMarkup(rootData(RawMarkupData::lineBreak{}, std::nullopt, {})) {}
