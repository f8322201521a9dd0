/*
 * Gives the tree tests short builders: text and paragraph go through raw, and document wraps the
 * finished raw tree in a Document. A node receives its children when it is made, so trees are
 * written from the inside out. Leaving out the range gives a node without a source position.
 */
#pragma once

// Trees built by hand the way the converter builds parsed ones: raw nodes with source ranges.

#include "src/Markdown/MakeMarkup.hpp"
#include "src/Markdown/MarkupVisitor.hpp"

#include <vector>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads stand beside the global
// types rather than inside TreeFixtures. Without them a failed comparison would not show these
// readable positions.
inline void PrintTo(const SourceLocation& location, std::ostream* out) {
    *out << location.description();
}
inline void PrintTo(const SourceRange& range, std::ostream* out) {
    *out << range.diagnosticDescription(true);
}

namespace TreeFixtures {

inline SourceRange range(int64_t line, int64_t column, int64_t endLine, int64_t endColumn) {
    return SourceRange(SourceLocation(line, column), SourceLocation(endLine, endColumn));
}

inline RawMarkupPtr raw(RawMarkupData data, std::optional<SourceRange> parsedRange = std::nullopt,
                        std::vector<RawMarkupPtr> children = {}) {
    return RawMarkup::make(std::move(data), std::move(parsedRange), children);
}

inline RawMarkupPtr text(std::string string, std::optional<SourceRange> parsedRange = std::nullopt) {
    return raw(RawMarkupData::text{std::move(string)}, std::move(parsedRange));
}

inline RawMarkupPtr paragraph(std::vector<RawMarkupPtr> children,
                              std::optional<SourceRange> parsedRange = std::nullopt) {
    return raw(RawMarkupData::paragraph{}, std::move(parsedRange), std::move(children));
}

inline Document document(std::vector<RawMarkupPtr> children,
                         std::optional<SourceRange> parsedRange = std::nullopt) {
    return *Document::fromRaw(raw(RawMarkupData::document{}, std::move(parsedRange), std::move(children)));
}

// "a\n\nb": two paragraphs of one text each, with ranges.
inline Document twoParagraphs() {
    return document({paragraph({text("a", range(1, 1, 1, 2))}, range(1, 1, 1, 2)),
                     paragraph({text("b", range(3, 1, 3, 2))}, range(3, 1, 3, 2))},
                    range(1, 1, 3, 2));
}

inline std::vector<MarkupPtr> childrenOf(const Markup& node) {
    std::vector<MarkupPtr> children;
    for (auto child : node.children()) children.push_back(std::move(child));
    return children;
}

// For tests that know the node kind: markup must not be null and must be a Node, since the cast
// result is dereferenced unchecked.
template <class Node>
Node as(const MarkupPtr& markup) {
    return *markup->as<Node>();
}

}  // namespace TreeFixtures
