/*
 * Declares a block node for note commands, made either around existing markup data or from block
 * children that become raw nodes first.
 */
#pragma once

#include "src/Markdown/BlockContainer.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// A Doxygen note command block.
class DoxygenNote final : public TypedMarkup<DoxygenNote, RawMarkupKind::doxygenNote>,
                          public virtual BlockContainer {
  public:
    explicit DoxygenNote(MarkupData data) : TypedMarkup(std::move(data)) {}
    // The range flag is fixed to false here and below, so these nodes carry no source range.
    template <MarkupChildRange<BlockMarkup> Children>
    explicit DoxygenNote(const Children& children)
        : DoxygenNote(MarkupChildSupport::rawNodes(children), false, RawChildren{}) {}
    template <MarkupChildOf<BlockMarkup>... Children>
    explicit DoxygenNote(const Children&... children)
        : DoxygenNote(MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

  private:
    // Tag that selects the raw-node constructor.
    struct RawChildren {};
    DoxygenNote(std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
