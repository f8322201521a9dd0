/*
 * Declares a block node that pairs a name with block children; the name is read from and replaced
 * in the node's payload.
 */
#pragma once

#include "src/Markdown/BlockContainer.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// A Doxygen parameter command block: a name and block children.
class DoxygenParameter final : public TypedMarkup<DoxygenParameter, RawMarkupKind::doxygenParam>,
                               public virtual BlockContainer {
  public:
    explicit DoxygenParameter(MarkupData data) : TypedMarkup(std::move(data)) {}
    // The name comes first in both child constructors, and with no children after it the second
    // one gives a bare named block. Neither sets a source range.
    template <MarkupChildRange<BlockMarkup> Children>
    explicit DoxygenParameter(std::string name, const Children& children)
        : DoxygenParameter(std::move(name), MarkupChildSupport::rawNodes(children), false, RawChildren{}) {}
    template <MarkupChildOf<BlockMarkup>... Children>
    explicit DoxygenParameter(std::string name, const Children&... children)
        : DoxygenParameter(std::move(name), MarkupChildSupport::rawNodesOf(children...), false,
                           RawChildren{}) {}

    const std::string& name() const;
    // Always rebuilds, also with the current name.
    void setName(std::string name);

  private:
    // Tag that separates the raw-node constructor from the templates, which also start with a
    // name.
    struct RawChildren {};
    DoxygenParameter(std::string name, std::vector<RawMarkupPtr> children, bool rangeFromChildren,
                     RawChildren);
};
