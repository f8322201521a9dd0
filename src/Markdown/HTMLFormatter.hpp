#pragma once

#include "src/Markdown/HTMLFormatterOptions.hpp"
#include "src/Markdown/MarkupWalker.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes a syntax tree as an HTML fragment. Text, code, raw HTML and attribute values are written as they
// stand; citations, formulas and Mermaid diagrams write nothing. Made fresh for each output.
class HTMLFormatter : public MarkupWalker {
  public:
    explicit HTMLFormatter(HTMLFormatterOptions options) : options(options) {}

    // Parses `markdown` with the plain options (none of the chat syntaxes) and writes the document.
    static std::string format(std::string_view markdown, HTMLFormatterOptions options = {});
    // Writes the node by its own kind's rule first.
    static std::string format(const Markup& markup, HTMLFormatterOptions options = {});

    std::string result;
    const HTMLFormatterOptions options;
    bool inTableHead = false;
    std::optional<std::vector<std::optional<Table::ColumnAlignment>>> tableColumnAlignments;
    int64_t currentTableColumn = 0;

    void visitBlockQuote(const BlockQuote& node) override;
    void visitCodeBlock(const CodeBlock& node) override;
    void visitHeading(const Heading& node) override;
    void visitThematicBreak(const ThematicBreak& node) override;
    void visitHTMLBlock(const HTMLBlock& node) override;
    void visitListItem(const ListItem& node) override;
    void visitOrderedList(const OrderedList& node) override;
    void visitUnorderedList(const UnorderedList& node) override;
    void visitParagraph(const Paragraph& node) override;
    void visitInlineCode(const InlineCode& node) override;
    void visitEmphasis(const Emphasis& node) override;
    void visitImage(const Image& node) override;
    void visitInlineHTML(const InlineHTML& node) override;
    void visitLineBreak(const LineBreak& node) override;
    void visitLink(const Link& node) override;
    void visitSoftBreak(const SoftBreak& node) override;
    void visitStrong(const Strong& node) override;
    void visitText(const Text& node) override;
    void visitStrikethrough(const Strikethrough& node) override;
    void visitTable(const Table& node) override;
    void visitTableHead(const Table::Head& node) override;
    void visitTableBody(const Table::Body& node) override;
    void visitTableRow(const Table::Row& node) override;
    void visitTableCell(const Table::Cell& node) override;
    void visitSymbolLink(const SymbolLink& node) override;
    void visitInlineAttributes(const InlineAttributes& node) override;
    void visitCustomInline(const CustomInline& node) override;
    void visitVantorelCitation(const VantorelCitation& node) override;
    void visitVantorelLatex(const VantorelLatex& node) override;
    void visitVantorelMermaid(const VantorelMermaid& node) override;

  private:
    void attribute(std::string_view name, std::string_view value);
    void wrapped(std::string_view open, const Markup& node, std::string_view close);
};
