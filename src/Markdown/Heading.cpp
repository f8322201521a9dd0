/*
 * Builds heading nodes and reads or replaces their level, which lives in the raw node's payload,
 * not in a field of this class.
 */
#include "src/Markdown/Heading.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

Heading::Heading(int64_t level, std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::heading{level},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}

std::string Heading::plainText() const {
    return InlineContainer::childPlainTexts(*this);
}

int64_t Heading::level() const {
    return payload<RawMarkupData::heading>("Markdown/Heading").level;
}

void Heading::setLevel(int64_t level) {
    // Checked before the comparison, so a level of 0 or less reaches `markupStop` and is not
    // compared with the stored one.
    if (level < 1) markupStop("Markdown/Heading", "Heading level must be at least 1");
    if (level == this->level()) return;
    replaceRawData(RawMarkupData::heading{level});
}
