#pragma once

#include "src/Markdown/MarkupWalker.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace MarkdownToText {

// Renders a syntax tree as plain text without Markdown syntax, for copying and text selection: markers of
// emphasis, links, headings and citations vanish; list items get "· " or their number and an indentation
// of spaces; table cells are joined by a space; code blocks keep their fences and language.
class MarkupTextGenerator : public MarkupWalker {
  public:
    // The text of `markup` (callers pass a whole document). Pure; any thread.
    static std::string generateText(const Markup& markup);

    MarkupTextGenerator() = default;

    const std::string& text() const { return text_; }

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
    void visitTableRow(const Table::Row& node) override;
    void visitTableCell(const Table::Cell& node) override;
    void visitSymbolLink(const SymbolLink& node) override;
    void visitInlineAttributes(const InlineAttributes& node) override;
    void visitDoxygenDiscussion(const DoxygenDiscussion& node) override;
    void visitDoxygenNote(const DoxygenNote& node) override;
    void visitDoxygenParameter(const DoxygenParameter& node) override;
    void visitDoxygenReturns(const DoxygenReturns& node) override;
    void visitVantorelCitation(const VantorelCitation& node) override;
    void visitVantorelLatex(const VantorelLatex& node) override;
    void visitVantorelMermaid(const VantorelMermaid& node) override;

  private:
    // The kind of the innermost list being visited; `digits` counts the decimal digits of its item count.
    struct ListType {
        enum class Case { ol, none, ul };
        Case kind = Case::none;
        int64_t digits = 0;
    };
    // One list level entered: numbered (with the number of the item being visited) or bulleted.
    struct IndentType {
        enum class Case { ordered, unordered };
        Case kind = Case::unordered;
        int64_t number = 0;
    };

    std::string text_;
    std::vector<IndentType> indent_;
    ListType listType_;
    int64_t currentOlListNumber_ = 0;
    bool markInlineLeadingIndentReady_ = false;
    std::string tableCellSeparator_ = " ";
    std::string unorderedIndentSpaces_ = "  ";
    std::string orderedIndentSpaces_ = "   ";

    std::size_t widthOf(const IndentType& level) const;
    void writeIndent(std::size_t levels);
    void writeIndent() { writeIndent(indent_.size()); }
    void blockStart(const Markup& node);
    void blockEnd(const Markup& node);
    void inlineStart(const Markup& node);
    void childrenMarkedReady(const Markup& node);
    void writeCode(std::string_view language, std::string_view code, const Markup& node);
    void visitListItemInList(const ListItem& node);
};

}  // namespace MarkdownToText
