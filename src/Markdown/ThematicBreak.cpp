/*
 * Makes a thematic break as a one-node tree without range or children.
 */
#include "src/Markdown/ThematicBreak.hpp"

ThematicBreak::ThematicBreak() : TypedMarkup(rootData(RawMarkupData::thematicBreak{}, std::nullopt, {})) {}
