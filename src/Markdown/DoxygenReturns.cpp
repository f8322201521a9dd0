/*
 * Builds the root data of a returns block from raw children, adding their spanning range only on
 * request.
 */
#include "src/Markdown/DoxygenReturns.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

DoxygenReturns::DoxygenReturns(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::doxygenReturns{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}
