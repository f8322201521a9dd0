/*
 * Builds the root data of a note block from raw children; the range stays empty unless asked for.
 */
#include "src/Markdown/DoxygenNote.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

DoxygenNote::DoxygenNote(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::doxygenNote{},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}
