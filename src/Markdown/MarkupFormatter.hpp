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
    // The kinds with rules of their own; the others reach `defaultVisit`.
    VT_MARKUP_WALKER_VISITS(BlockQuote, CodeBlock, Document, Heading, ThematicBreak, HTMLBlock, ListItem,
                            OrderedList, UnorderedList, Paragraph, BlockDirective, InlineCode, CustomInline,
                            Emphasis, Image, InlineHTML, LineBreak, Link, SoftBreak, Strong, Text,
                            Strikethrough, Table, TableHead, TableBody, TableRow, TableCell, SymbolLink,
                            InlineAttributes, DoxygenDiscussion, DoxygenNote, DoxygenAbstract,
                            DoxygenParameter, DoxygenReturns, VantorelCitation, VantorelLatex,
                            VantorelMermaid)

  private:
    std::string result_;

    void separate(const Markup& node);
    void printCodeLines(std::string_view fence, std::string_view language, std::string_view code, bool fenced,
                        bool closingFence, const Markup& node);
    // Prints a node whole on one line: when printing it started a new line or ran past the limit, it is
    // rolled back and printed again on a fresh line.
    template <class PrintNode>
    void keepWhole(const Markup& node, PrintNode&& printNode);
    // The command with its argument, if any, then the node's children.
    void printDoxygenCommand(std::string_view name, const Markup& node,
                             const std::optional<std::string>& argument = std::nullopt);
    // The list's children, after a blank line unless it comes first in its parent or sits in a list's item.
    void printList(const Markup& node);
    // The marker, the node's children and the marker again.
    void printBetween(std::string_view marker, const Markup& node);
};

// The node printed as Markdown. With a line limit, soft breaks become spaces first (and a lone soft break
// formats to the empty text).
std::string formatted(const Markup& markup,
                      const MarkupFormatter::Options& options = MarkupFormatter::Options::defaultOptions());
