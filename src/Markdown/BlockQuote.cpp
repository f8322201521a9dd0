/*
 * Builds the raw node of a new quote, whose range spans its children only on request and is
 * otherwise absent.
 */
#include "src/Markdown/BlockQuote.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

BlockQuote::BlockQuote(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::blockQuote{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}
