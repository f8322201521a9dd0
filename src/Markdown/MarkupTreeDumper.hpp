#pragma once

#include "src/Markdown/MarkupDumpOptions.hpp"
#include "src/Markdown/MarkupWalker.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes a node and its subtree as an indented text tree for debugging, one line a node, linked by
// box-drawing branches.
class MarkupTreeDumper : public MarkupWalker {
  public:
    explicit MarkupTreeDumper(MarkupDumpOptions options) : options(options) {}

    const MarkupDumpOptions options;
    std::string result;
    std::vector<MarkupPtr> path;  // ancestors of the node being written, root first

    void dump(const Markup& node, const std::optional<std::string>& description = std::nullopt);
    void defaultVisit(const Markup& markup) override;
    // The kinds with details; the others reach `defaultVisit`, which writes the line alone.
    VT_MARKUP_WALKER_VISITS(CodeBlock, Heading, HTMLBlock, ListItem, OrderedList, BlockDirective, InlineCode,
                            CustomInline, Emphasis, Image, InlineHTML, Link, Text, Table, TableCell,
                            SymbolLink, InlineAttributes, DoxygenParameter, VantorelCitation, VantorelLatex,
                            VantorelMermaid)

  private:
    std::string linePrefix() const;
    std::string literalBlock(const Markup& node, std::string_view text);
};

// The node and its subtree as a text tree, without a trailing newline.
std::string dumpTree(const Markup& markup, MarkupDumpOptions options = {});
