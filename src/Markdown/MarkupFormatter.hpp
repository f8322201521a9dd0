#pragma once

#include "src/Markdown/MarkupFormatterOptions.hpp"
#include "src/Markdown/MarkupWalker.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Prints a syntax tree back as Markdown. Every text reaches `result()` through `print`, which writes the
// queued newlines and the line prefixes of quotes, lists, directives and the custom prefix, and keeps the
// counters that line wrapping and tables rely on. Made fresh for each run; nothing is escaped.
class MarkupFormatter : public MarkupWalker {
  public:
    using Options = MarkupFormatterOptions;

    // Output counters; every length counts characters (extended grapheme clusters).
    struct State {
        int64_t currentLength = 0;   // of `result`
        int64_t queuedNewlines = 0;  // requested, not yet written
        int64_t newlineStreak = 0;   // written since the last text
        int64_t lastLineLength = 0;  // of the last line of `result`, prefixes included
        int64_t lineNumber = 0;      // newlines written so far

        friend bool operator==(const State&, const State&) = default;
    };

    explicit MarkupFormatter(Options formattingOptions) : formattingOptions(std::move(formattingOptions)) {}

    Options formattingOptions;
    State state;

    const std::string& result() const { return result_; }

    // Output primitives.
    void print(std::string_view text, const Markup& element);
    void softWrapPrint(std::string_view text, const Markup& element);
    void queueNewline() { ++state.queuedNewlines; }
    void ensurePrecedingNewlineCount(int64_t atLeast);
    void addressPendingNewlines(const Markup& element);
    std::string linePrefix(const Markup& element) const;
    std::optional<std::string> numeralPrefix(const ListItem& item) const;
    void restoreState(const State& saved);

    // The Markdown of one table cell's content alone, with no prefix from the blocks around its table.
    static std::string formattedAlone(const Table::Cell& cell, const Options& options);

    void defaultVisit(const Markup& markup) override;
    void visitBlockQuote(const BlockQuote& node) override;
    void visitCodeBlock(const CodeBlock& node) override;
    void visitDocument(const Document& node) override;
    void visitHeading(const Heading& node) override;
    void visitThematicBreak(const ThematicBreak& node) override;
    void visitHTMLBlock(const HTMLBlock& node) override;
    void visitListItem(const ListItem& node) override;
    void visitOrderedList(const OrderedList& node) override;
    void visitUnorderedList(const UnorderedList& node) override;
    void visitParagraph(const Paragraph& node) override;
    void visitBlockDirective(const BlockDirective& node) override;
    void visitInlineCode(const InlineCode& node) override;
    void visitCustomInline(const CustomInline& node) override;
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
    void visitDoxygenDiscussion(const DoxygenDiscussion& node) override;
    void visitDoxygenNote(const DoxygenNote& node) override;
    void visitDoxygenAbstract(const DoxygenAbstract& node) override;
    void visitDoxygenParameter(const DoxygenParameter& node) override;
    void visitDoxygenReturns(const DoxygenReturns& node) override;
    void visitVantorelCitation(const VantorelCitation& node) override;
    void visitVantorelLatex(const VantorelLatex& node) override;
    void visitVantorelMermaid(const VantorelMermaid& node) override;

  private:
    std::string result_;

    void separate(const Markup& node);
    void printCodeLines(std::string_view fence, std::string_view language, std::string_view code, bool fenced,
                        bool closingFence, const Markup& node);
    // Prints a node whole on one line: when printing it started a new line or ran past the limit, it is
    // rolled back and printed again on a fresh line.
    template <class PrintNode>
    void keepWhole(const Markup& node, PrintNode&& printNode);
    void printDoxygenCommand(std::string_view name, const Markup& node);
};

// The node printed as Markdown. With a line limit, soft breaks become spaces first (and a lone soft break
// formats to the empty text).
std::string formatted(const Markup& markup,
                      const MarkupFormatter::Options& options = MarkupFormatter::Options::defaultOptions());
