/*
 * Declares the heading node as a typed view over raw markup data. The public constructors turn
 * typed inline children into raw nodes and hand them to one private constructor, which builds the
 * root.
 */
#pragma once

#include "src/Markdown/BlockMarkup.hpp"
#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/InlineMarkup.hpp"
#include "src/Markdown/TypedMarkup.hpp"

#include <string>
#include <vector>

// A heading: a level (from 1, no upper bound) and inline children.
class Heading final : public TypedMarkup<Heading, RawMarkupKind::heading>,
                      public virtual BlockMarkup,
                      public virtual InlineContainer {
  public:
    explicit Heading(MarkupData data) : TypedMarkup(std::move(data)) {}
    template <MarkupChildRange<InlineMarkup> Children>
    explicit Heading(int64_t level, const Children& children)
        : Heading(level, MarkupChildSupport::rawNodes(children), false, RawChildren{}) {}
    // Takes the children as separate arguments, none included. Like the range form above, it
    // passes false, so the new heading has no source range.
    template <MarkupChildOf<InlineMarkup>... Children>
    explicit Heading(int64_t level, const Children&... children)
        : Heading(level, MarkupChildSupport::rawNodesOf(children...), false, RawChildren{}) {}

    std::string plainText() const override;
    int64_t level() const;
    // The level must be at least 1; the current value changes nothing.
    void setLevel(int64_t level);

  private:
    // An empty tag that keeps the private constructor apart from the public templates in overload
    // resolution.
    struct RawChildren {};
    Heading(int64_t level, std::vector<RawMarkupPtr> children, bool rangeFromChildren, RawChildren);
};
