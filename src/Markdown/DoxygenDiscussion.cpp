/*
 * Builds the root data of a discussion block from raw children and gives it their spanning range
 * only on request.
 */
#include "src/Markdown/DoxygenDiscussion.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

DoxygenDiscussion::DoxygenDiscussion(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::doxygenDiscussion{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}
