#pragma once

#include "src/Markdown/MarkupWalker.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace MarkdownToText {

// Renders a syntax tree as plain text without Markdown syntax, for copying and text selection: markers of
// emphasis, links, headings and citations vanish (a citation with the spaces before it where punctuation
// follows, so that no gap is left); list items get "· " or their number and an indentation
// of spaces; table cells are joined by a space; code blocks keep their fences and language.
class MarkupTextGenerator : public MarkupWalker {
  public:
    // The text of `markup` (callers pass a whole document). Pure; any thread.
    static std::string generateText(const Markup& markup);

    MarkupTextGenerator() = default;

    const std::string& text() const { return text_; }

    // The kinds with rules of their own; the others descend into their children.
    VT_MARKUP_WALKER_VISITS(BlockQuote, CodeBlock, Heading, ThematicBreak, HTMLBlock, ListItem, OrderedList,
                            UnorderedList, Paragraph, InlineCode, Emphasis, Image, InlineHTML, LineBreak,
                            Link, SoftBreak, Strong, Text, Strikethrough, Table, TableRow, TableCell,
                            SymbolLink, InlineAttributes, DoxygenDiscussion, DoxygenNote, DoxygenParameter,
                            DoxygenReturns, VantorelCitation, VantorelLatex, VantorelMermaid)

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
    // The inline's start, then its children marked ready.
    void inlineChildrenMarkedReady(const Markup& node);
    // The block's children, then its end.
    void blockChildren(const Markup& node);
    void writeCode(std::string_view language, std::string_view code, const Markup& node);
    void visitListItemInList(const ListItem& node);
};

}  // namespace MarkdownToText
