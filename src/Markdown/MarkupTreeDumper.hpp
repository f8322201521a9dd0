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
    void visitCodeBlock(const CodeBlock& node) override;
    void visitHeading(const Heading& node) override;
    void visitHTMLBlock(const HTMLBlock& node) override;
    void visitListItem(const ListItem& node) override;
    void visitOrderedList(const OrderedList& node) override;
    void visitBlockDirective(const BlockDirective& node) override;
    void visitInlineCode(const InlineCode& node) override;
    void visitCustomInline(const CustomInline& node) override;
    void visitEmphasis(const Emphasis& node) override;
    void visitImage(const Image& node) override;
    void visitInlineHTML(const InlineHTML& node) override;
    void visitLink(const Link& node) override;
    void visitText(const Text& node) override;
    void visitTable(const Table& node) override;
    void visitTableCell(const Table::Cell& node) override;
    void visitSymbolLink(const SymbolLink& node) override;
    void visitInlineAttributes(const InlineAttributes& node) override;
    void visitDoxygenParameter(const DoxygenParameter& node) override;
    void visitVantorelCitation(const VantorelCitation& node) override;
    void visitVantorelLatex(const VantorelLatex& node) override;
    void visitVantorelMermaid(const VantorelMermaid& node) override;

  private:
    std::string linePrefix() const;
    std::string literalBlock(const Markup& node, std::string_view text);
};

// The node and its subtree as a text tree, without a trailing newline.
std::string dumpTree(const Markup& markup, MarkupDumpOptions options = {});
