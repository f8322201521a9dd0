#pragma once

#include "src/Markdown/HTMLFormatterOptions.hpp"
#include "src/Markdown/MarkupWalker.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes a syntax tree as an HTML fragment. The tree may come from outside text, so text, code and attribute
// values are escaped, raw HTML is left out (a comment marks where it stood) and link and image addresses with
// a script-running or local-file scheme are written empty. Citations, formulas and Mermaid diagrams write
// nothing. Made fresh for each output.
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

    // The kinds with rules of their own; the others descend into their children.
    VT_MARKUP_WALKER_VISITS(BlockQuote, CodeBlock, Heading, ThematicBreak, HTMLBlock, ListItem, OrderedList,
                            UnorderedList, Paragraph, InlineCode, Emphasis, Image, InlineHTML, LineBreak,
                            Link, SoftBreak, Strong, Text, Strikethrough, Table, TableHead, TableBody,
                            TableRow, TableCell, SymbolLink, InlineAttributes, CustomInline, VantorelCitation,
                            VantorelLatex, VantorelMermaid)

  private:
    void escaped(std::string_view text);
    void attribute(std::string_view name, std::string_view value);
    void rawHTMLOmitted();
    void wrapped(std::string_view open, const Markup& node, std::string_view close);
};
