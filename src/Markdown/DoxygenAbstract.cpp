/*
 * Builds the root data of an abstract block from raw children, with a spanning range only on
 * request.
 */
#include "src/Markdown/DoxygenAbstract.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

DoxygenAbstract::DoxygenAbstract(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::doxygenAbstract{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}
