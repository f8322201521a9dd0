/*
 * Writes a markup tree back out as Markdown text. The visit methods send their text through
 * `print`, which first writes the queued line breaks, each followed by a prefix worked out from
 * the node's ancestors. Line breaks wait in a queue so that a block can top them up to the number
 * it needs and so that the prefix can come from the node printed next. The state counts the
 * characters written, which lets `keepWhole` take a node back and print it again on another line.
 * Tables are the exception to plain descent: their cells are formatted one by one, measured and
 * then printed as whole lines.
 */
#include "src/Markdown/MarkupFormatter.hpp"

#include "src/Markdown/CharacterCount.hpp"
#include "src/Markdown/MarkupStop.hpp"
#include "src/Markdown/SoftBreakDeleter.hpp"
#include "src/Markdown/TableCellBreakDeleter.hpp"

#include <algorithm>
#include <vector>

namespace {

// Counts characters, not bytes. Line limits, column widths and the rollback in restoreState all
// rest on this one measure.
int64_t lengthOf(std::string_view text) {
    return static_cast<int64_t>(CharacterCount::count(text));
}

// Zero or a negative count gives an empty string.
std::string repeated(std::string_view piece, int64_t times) {
    std::string out;
    for (int64_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Splits at every line break (LF, VT, FF, CR, CR LF, NEL, LS, PS), keeping empty lines, then drops the
// empty lines before the first and after the last non-empty one.
std::vector<std::string_view> nonEmptyLineSpan(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        auto byte = static_cast<unsigned char>(text[at]);
        std::size_t breakLength = 0;
        if (byte == '\n' || byte == '\v' || byte == '\f') {
            breakLength = 1;
        } else if (byte == '\r') {
            // CR LF is one break; taken as two it would add an empty line between the two bytes.
            breakLength = at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
        } else if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x85) {
            breakLength = 2;
        } else if (byte == 0xE2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[at + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[at + 2]) == 0xA9)) {
            breakLength = 3;
        }
        if (breakLength == 0) {
            ++at;
            continue;
        }
        lines.push_back(text.substr(start, at - start));
        at += breakLength;
        start = at;
    }
    // The rest after the last break, which is an empty line when the text ends in a break.
    lines.push_back(text.substr(start));
    // "\n\na\n\nb\n" gives the lines "", "", "a", "", "b", "" and keeps "a", "", "b". A line of
    // spaces is not empty and stays. The results are views into `text` and live no longer than it
    // does.
    auto first = std::find_if(lines.begin(), lines.end(), [](auto line) { return !line.empty(); });
    if (first == lines.end()) return {};
    // `base()` of the reverse iterator points one past the last non-empty line, which is the end
    // that the half-open pair needs.
    auto last = std::find_if(lines.rbegin(), lines.rend(), [](auto line) { return !line.empty(); }).base();
    return {first, last};
}

bool isKind(const MarkupPtr& markup, RawMarkupKind kind) {
    return markup && markup->markupKind() == kind;
}

bool isList(const MarkupPtr& markup) {
    return isKind(markup, RawMarkupKind::orderedList) || isKind(markup, RawMarkupKind::unorderedList);
}

}  // namespace

// Output primitives.

void MarkupFormatter::ensurePrecedingNewlineCount(int64_t atLeast) {
    // Counts the breaks already written since the last text as well as those still queued, so
    // repeated requests do not add up: with one queued and none written, asking for 2 adds 1.
    state.queuedNewlines += std::max<int64_t>(0, atLeast - (state.queuedNewlines + state.newlineStreak));
}

void MarkupFormatter::addressPendingNewlines(const Markup& element) {
    if (state.queuedNewlines < 1) return;
    // The prefix is that of the element about to be printed, and the blank lines before it carry
    // it too. A caller that wants another prefix on a blank line must flush the queue with another
    // element first, as visitBlockQuote does.
    auto prefix = linePrefix(element);
    for (int64_t i = 0; i < state.queuedNewlines; ++i) {
        result_ += '\n';
        result_ += prefix;
    }
    auto prefixLength = lengthOf(prefix);
    // Each break adds itself and one prefix to the total. This must match what was appended
    // exactly, since restoreState cuts by the difference of two such totals.
    state.currentLength += state.queuedNewlines * (1 + prefixLength);
    state.lineNumber += state.queuedNewlines;
    state.newlineStreak += state.queuedNewlines;
    // The last line now holds nothing but the prefix.
    state.lastLineLength = prefixLength;
    state.queuedNewlines = 0;
}

void MarkupFormatter::print(std::string_view text, const Markup& element) {
    // Comes before the check for empty output: breaks flushed here already bring a prefix, so the
    // first line cannot get it twice. Empty text flushes the queue as well, which is how blank
    // lines inside code blocks are written.
    addressPendingNewlines(element);
    if (result_.empty()) {
        auto prefix = linePrefix(element);
        result_ += prefix;
        auto prefixLength = lengthOf(prefix);
        state.currentLength += prefixLength;
        state.lastLineLength += prefixLength;
    }
    result_ += text;
    auto length = lengthOf(text);
    state.currentLength += length;
    state.lastLineLength += length;
    state.newlineStreak = 0;
}

std::optional<std::string> MarkupFormatter::numeralPrefix(const ListItem& item) const {
    if (!isKind(item.parent(), RawMarkupKind::orderedList)) return std::nullopt;
    const auto& numerals = formattingOptions.orderedListNumerals;
    // Counting up from 3, the third item gets "5. "; with `allSame` it gets "3. ".
    uint64_t number = numerals.kind == Options::OrderedListNumerals::Case::allSame
                          ? numerals.value
                          : numerals.value + static_cast<uint64_t>(item.indexInParent());
    return std::to_string(number) + ". ";
}

// Builds the text that starts each line of `element`, from the outermost ancestor inward. A
// paragraph in a bullet item within a block quote gets "> " followed by two spaces.
std::string MarkupFormatter::linePrefix(const Markup& element) const {
    std::vector<const Markup*> chain;
    // Collected from the element up to the root, then reversed, because the prefix grows from left
    // to right.
    for (const Markup* node = &element; node; node = node->parent().get()) chain.push_back(node);
    std::reverse(chain.begin(), chain.end());

    std::string prefix = formattingOptions.customLinePrefix;
    // The content of a list item, whatever its kind (quotes and nested lists included), lines up under the
    // item's text, so that a list of one kind inside an item of the other kind stays nested.
    auto itemAlignment = [&](const Markup& node) {
        const auto& parent = node.parent();
        if (!isKind(parent, RawMarkupKind::listItem)) return;
        const auto& list = parent->parent();
        if (isKind(list, RawMarkupKind::unorderedList)) {
            prefix += "  ";
        } else if (isKind(list, RawMarkupKind::orderedList)) {
            auto numeral = numeralPrefix(*parent->as<ListItem>());
            // As wide as this item's own numeral: three spaces under "9. ", four under "10. ".
            prefix.append(numeral ? numeral->size() : 0, ' ');
        }
    };
    for (const Markup* node : chain) {
        switch (node->markupKind()) {
            case RawMarkupKind::blockQuote:
                itemAlignment(*node);
                prefix += "> ";
                break;
            // An item adds nothing itself, so its marker stands at the level of its list; only the
            // item's children are moved in.
            case RawMarkupKind::listItem:
                break;
            default:
                itemAlignment(*node);
                break;
        }
        // Depends on the parent, so the directive's own lines, its name and closing brace, are not
        // indented while its children are.
        if (isKind(node->parent(), RawMarkupKind::blockDirective)) prefix += "    ";
    }
    return prefix;
}

// Goes back to an earlier state by cutting the characters written since. It works only for a state
// saved from this same output, with nothing but appended text in between.
void MarkupFormatter::restoreState(const State& saved) {
    auto removed = state.currentLength - saved.currentLength;
    // The difference is in characters, so it has to be turned into a byte offset before the string
    // can be resized.
    if (removed > 0) result_.resize(CharacterCount::offsetOfLast(result_, static_cast<std::size_t>(removed)));
    state = saved;
}

// Prints text word by word and breaks lines at spaces to stay under the limit. Words are not
// split, so one that is longer than the limit still runs past it.
void MarkupFormatter::softWrapPrint(std::string_view text, const Markup& element) {
    const auto& limit = formattingOptions.preferredLineLimit;
    if (!limit) return print(text, element);
    // A heading is not wrapped, since a line break would end a "#" heading and leave the rest as a
    // paragraph.
    for (auto ancestor = element.parent(); ancestor; ancestor = ancestor->parent())
        if (ancestor->markupKind() == RawMarkupKind::heading) return print(text, element);

    // Two spaces at the end of a line make the break a hard one; otherwise wrapping gives soft
    // breaks.
    std::string_view suffix =
        limit->lineSplittingElement == Options::PreferredLineLimit::SplittingElement::hardBreak
            ? std::string_view("  ")
            : std::string_view();
    auto suffixLength = static_cast<int64_t>(suffix.size());
    int64_t wordsThisLine = 0;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        // Each space or tab ends a word, so two in a row give an empty word between them, and both
        // are printed again as spaces. In the same way, a text that starts with a space gives an
        // empty first word, which keeps it apart from the inline node before it.
        std::size_t end = text.find_first_of(" \t", start);
        std::string_view word =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        auto wordLength = lengthOf(word);
        if (first) {
            // A newline already queued (after a hard break, or for a node reprinted on a fresh line) starts
            // the line; a second one would split the paragraph.
            if (state.queuedNewlines == 0 && state.lastLineLength + wordLength >= limit->maxLength)
                queueNewline();
            print(word, element);
            wordsThisLine = 1;
            first = false;
        } else {
            // The 1 is the space before the word. With a limit of 20, no suffix and 14 characters
            // on the line, a word of 5 gives 20 and wraps: a line is broken when it would reach
            // the limit, not only when it would pass it.
            if (state.lastLineLength + wordLength + suffixLength + 1 >= limit->maxLength) {
                // The suffix must be printed before the break is queued, or it would land at the
                // start of the next line.
                print(suffix, element);
                queueNewline();
                wordsThisLine = 0;
            } else if (wordsThisLine > 0) {
                print(" ", element);
            }
            print(word, element);
            ++wordsThisLine;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

// Prints a node and, if it ran up to the limit or spread over a line break, takes it back and
// prints it again after one more break. `printNode` may therefore run twice and must not change
// anything except through the printing methods. The second attempt is kept whatever its length.
template <class PrintNode>
void MarkupFormatter::keepWhole(const Markup& node, PrintNode&& printNode) {
    State saved = state;
    printNode();
    // With no sibling before it, the first child is left as it was printed.
    if (node.indexInParent() == 0) return;
    const auto& limit = formattingOptions.preferredLineLimit;
    bool pastLimit = limit && state.lastLineLength >= limit->maxLength;
    bool startedLine = saved.lineNumber + saved.queuedNewlines < state.lineNumber + state.queuedNewlines;
    if (!pastLimit && !startedLine) return;
    restoreState(saved);
    queueNewline();
    printNode();
}

// Two breaks end the current line and leave one blank. A first child gets none, so that it can
// follow its container's marker on the same line.
void MarkupFormatter::separate(const Markup& node) {
    if (node.indexInParent() > 0) ensurePrecedingNewlineCount(2);
}

// Block rules.

void MarkupFormatter::defaultVisit(const Markup& markup) {
    descendInto(markup);
}

void MarkupFormatter::visitDocument(const Document& node) {
    descendInto(node);
}

void MarkupFormatter::visitParagraph(const Paragraph& node) {
    separate(node);
    descendInto(node);
}

void MarkupFormatter::visitBlockQuote(const BlockQuote& node) {
    const auto& parent = node.parent();
    if (isKind(parent, RawMarkupKind::blockQuote)) {
        queueNewline();
    } else if (node.indexInParent() > 0) {
        queueNewline();
        // Writes the blank line now, with the parent's prefix. Left in the queue, it would get
        // this quote's "> " and join the quote to one that stands just before it.
        addressPendingNewlines(*parent);
        queueNewline();
    } else if (isKind(parent, RawMarkupKind::listItem)) {
        // The quote's first line follows the item's marker, so its marker is written there.
        print("> ", node);
    }
    descendInto(node);
}

void MarkupFormatter::printList(const Markup& node) {
    const auto& parent = node.parent();
    // A list inside a list item gets no blank line before it; its first item asks for the single
    // break in visitListItem.
    if (node.indexInParent() > 0 && !(parent && isList(parent->parent()))) ensurePrecedingNewlineCount(2);
    descendInto(node);
}

void MarkupFormatter::visitUnorderedList(const UnorderedList& node) {
    printList(node);
}

void MarkupFormatter::visitOrderedList(const OrderedList& node) {
    printList(node);
}

void MarkupFormatter::visitListItem(const ListItem& node) {
    const auto& list = node.parent();
    // The first item of a first list stays on the current line, as in "- - a". If printList has
    // already queued two breaks, this request adds none.
    if (node.indexInParent() > 0 || (list && list->indexInParent() > 0)) ensurePrecedingNewlineCount(1);
    std::string checkbox;
    if (auto box = node.checkbox()) checkbox = *box == Checkbox::checked ? "[x] " : "[ ] ";
    if (isKind(list, RawMarkupKind::unorderedList)) {
        // The element is the item itself, whose prefix leaves out its own indentation, so the
        // marker starts at the level of the list. Items of other parents than lists print their
        // content without a marker.
        print(std::string(Options::rawValue(formattingOptions.unorderedListMarker)) + " " + checkbox, node);
    } else if (auto numeral = numeralPrefix(node)) {
        print(*numeral + checkbox, node);
    }
    descendInto(node);
}

void MarkupFormatter::visitHeading(const Heading& node) {
    separate(node);
    auto level = node.level();
    bool setext = formattingOptions.preferredHeadingStyle == Options::PreferredHeadingStyle::setext;
    if (setext && level <= 0)
        markupStop("Markdown/MarkupFormatter", "Unexpected heading level " + std::to_string(level) +
                                                   " while formatting for setext-style heading");
    // Setext has underlines for levels 1 and 2 only, so deeper headings fall back to "#" in either
    // style.
    if (!setext || level > 2) {
        print(repeated("#", level), node);
        print(" ", node);
        descendInto(node);
        return;
    }
    descendInto(node);
    queueNewline();
    // The break before is only queued, so lastLineLength still measures the heading's line,
    // including its prefix. At the top level with no custom prefix, "Title" gets five characters.
    auto underline = repeated(level == 1 ? "=" : "-", state.lastLineLength);
    print(underline, node);
}

void MarkupFormatter::visitThematicBreak(const ThematicBreak& node) {
    separate(node);
    print(repeated(Options::rawValue(formattingOptions.thematicBreakCharacter),
                   static_cast<int64_t>(formattingOptions.thematicBreakLength)),
          node);
}

// Prints code one line at a time so that each gets the block's prefix. Blank lines at the start
// and end of the code are dropped. Without a fence each line is indented by four spaces and the
// language is not shown.
void MarkupFormatter::printCodeLines(std::string_view fence, std::string_view language, std::string_view code,
                                     bool fenced, bool closingFence, const Markup& node) {
    if (fenced) {
        print(fence, node);
        print(language, node);
        queueNewline();
    }
    bool firstLine = true;
    for (auto line : nonEmptyLineSpan(code)) {
        if (!firstLine) queueNewline();
        firstLine = false;
        if (fenced)
            print(line, node);
        else
            print("    " + std::string(line), node);
    }
    // With no code lines, the break after the opening fence and this one are both still queued, so
    // an empty block shows one blank line between its fences.
    if (fenced && closingFence) {
        queueNewline();
        print(fence, node);
    }
}

void MarkupFormatter::visitCodeBlock(const CodeBlock& node) {
    separate(node);
    const auto& language = node.language();
    // Only the node's own language counts here. The default language can label a fence but does
    // not cause one: with `onlyWhenLanguageIsPresent`, a block without a language is indented even
    // if a default is set.
    bool fenced =
        formattingOptions.useCodeFence == Options::UseCodeFence::always ||
        (formattingOptions.useCodeFence == Options::UseCodeFence::onlyWhenLanguageIsPresent && language);
    std::string_view shownLanguage = language ? std::string_view(*language)
                                     : formattingOptions.defaultCodeBlockLanguage
                                         ? std::string_view(*formattingOptions.defaultCodeBlockLanguage)
                                         : std::string_view();
    printCodeLines("```", shownLanguage, node.code(), fenced, true, node);
}

void MarkupFormatter::visitVantorelMermaid(const VantorelMermaid& node) {
    // Printed as the fenced block it was parsed from; an unclosed one stays open.
    separate(node);
    printCodeLines("```", "mermaid", node.code(), true, node.closed(), node);
}

void MarkupFormatter::visitHTMLBlock(const HTMLBlock& node) {
    separate(node);
    for (auto line : nonEmptyLineSpan(node.rawHTML())) {
        print(line, node);
        // The break after the last line stays queued. The next block counts it toward its two, and
        // if nothing follows, it is not written by this method's printing.
        queueNewline();
    }
}

void MarkupFormatter::visitBlockDirective(const BlockDirective& node) {
    separate(node);
    print("@", node);
    print(node.name(), node);
    const auto& segments = node.argumentText().segments;
    // No argument segments means no parentheses, and below, no children means no braces: a bare
    // directive prints as "@" and its name.
    if (!segments.empty()) {
        print("(", node);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (i > 0) queueNewline();
            print(segments[i].trimmedText(), node);
        }
        print(")", node);
    }
    if (node.childCount() > 0) {
        print(" {", node);
        queueNewline();
        descendInto(node);
        // Puts the closing brace on its own line; it is printed for the directive itself and so
        // lines up with the "@".
        queueNewline();
        print("}", node);
    }
}

// The first child adds no break of its own when it is a paragraph, so its text follows the command
// on the same line.
void MarkupFormatter::printDoxygenCommand(std::string_view name, const Markup& node,
                                          const std::optional<std::string>& argument) {
    print(std::string(Options::rawValue(formattingOptions.doxygenCommandPrefix)) + std::string(name) + " ",
          node);
    if (argument) print(*argument + " ", node);
    descendInto(node);
}

void MarkupFormatter::visitDoxygenDiscussion(const DoxygenDiscussion& node) {
    printDoxygenCommand("discussion", node);
}

void MarkupFormatter::visitDoxygenNote(const DoxygenNote& node) {
    printDoxygenCommand("note", node);
}

void MarkupFormatter::visitDoxygenAbstract(const DoxygenAbstract& node) {
    printDoxygenCommand("abstract", node);
}

void MarkupFormatter::visitDoxygenReturns(const DoxygenReturns& node) {
    printDoxygenCommand("returns", node);
}

void MarkupFormatter::visitDoxygenParameter(const DoxygenParameter& node) {
    printDoxygenCommand("param", node, node.name());
}

// Inline rules.

void MarkupFormatter::visitText(const Text& node) {
    softWrapPrint(node.string(), node);
}

void MarkupFormatter::visitSoftBreak(const SoftBreak&) {
    queueNewline();
}

// The two spaces have to come before the break, since they make it a hard one at the end of the
// line.
void MarkupFormatter::visitLineBreak(const LineBreak& node) {
    print("  ", node);
    queueNewline();
}

void MarkupFormatter::printBetween(std::string_view marker, const Markup& node) {
    print(marker, node);
    descendInto(node);
    print(marker, node);
}

void MarkupFormatter::visitEmphasis(const Emphasis& node) {
    printBetween(Options::rawValue(formattingOptions.emphasisMarker), node);
}

void MarkupFormatter::visitStrong(const Strong& node) {
    auto marker = std::string(Options::rawValue(formattingOptions.emphasisMarker));
    printBetween(marker + marker, node);
}

void MarkupFormatter::visitStrikethrough(const Strikethrough& node) {
    printBetween("~", node);
}

void MarkupFormatter::visitInlineCode(const InlineCode& node) {
    std::string text = "`" + node.code() + "`";
    // softWrapPrint may break at spaces within the code. If it does, keepWhole tries again further
    // down, so a break remains only in a span that is a first child or still does not fit.
    keepWhole(node, [&] { softWrapPrint(text, node); });
}

void MarkupFormatter::visitImage(const Image& node) {
    keepWhole(node, [&] {
        print("![", node);
        descendInto(node);
        print("](", node);
        // A missing source leaves the parentheses empty, which keeps the image syntax whole.
        print(node.source().value_or(""), node);
        if (const auto& title = node.title()) print(" \"" + *title + "\"", node);
        print(")", node);
    });
}

void MarkupFormatter::visitLink(const Link& node) {
    const auto& destination = node.destination();
    // The short form is printed in one piece and does not pass through keepWhole, so it stays on
    // the current line even past the limit.
    if (formattingOptions.condenseAutolinks && node.isAutolink() && destination) {
        print("<" + *destination + ">", node);
        return;
    }
    keepWhole(node, [&] {
        print("[", node);
        descendInto(node);
        print("](", node);
        print(destination.value_or(""), node);
        print(")", node);
    });
}

void MarkupFormatter::visitInlineHTML(const InlineHTML& node) {
    print(node.rawHTML(), node);
}

void MarkupFormatter::visitSymbolLink(const SymbolLink& node) {
    print("``", node);
    print(node.destination().value_or(""), node);
    print("``", node);
}

void MarkupFormatter::visitInlineAttributes(const InlineAttributes& node) {
    keepWhole(node, [&] {
        print("^[", node);
        descendInto(node);
        print("](", node);
        print(node.attributes(), node);
        print(")", node);
    });
}

void MarkupFormatter::visitCustomInline(const CustomInline& node) {
    print(node.text(), node);
}

void MarkupFormatter::visitVantorelCitation(const VantorelCitation& node) {
    const auto& payload = *node.rawData().getIf<RawMarkupData::vantorelCitation>();
    // A `cite` of 3 prints as "[citation:3]", or "[reference:3]" for a reference.
    print(
        std::string(payload.isReference ? "[reference:" : "[citation:") + std::to_string(payload.cite) + "]",
        node);
}

void MarkupFormatter::visitVantorelLatex(const VantorelLatex& node) {
    // Written back in the delimiters the parser reads; "$$" where the source holds the backslash closer.
    std::string latex = node.plainText();
    bool block = node.isBlock();
    std::string_view closer = block ? "\\]" : "\\)";
    // An inline formula that itself contains "\)" would be cut off there, so it is written between
    // "$$" instead.
    bool dollars = latex.find(closer) != std::string::npos;
    std::string_view open = dollars ? "$$" : block ? "\\[" : "\\(";
    std::string_view close = dollars ? "$$" : closer;
    // Line by line, so that each line of a formula carries the prefix of its block.
    std::string text = std::string(open) + latex + std::string(close);
    std::size_t start = 0;
    while (true) {
        auto end = text.find('\n', start);
        print(
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start),
            node);
        if (end == std::string::npos) break;
        // Breaks go through the queue rather than into `print`, which does not look for them in
        // its text and would leave the line number and line length wrong.
        queueNewline();
        start = end + 1;
    }
}

// Tables.

[[noreturn]] static void tablePartVisited(std::string_view operation) {
    markupStop(
        "Markdown/MarkupFormatter",
        "Do not call " + std::string(operation) +
            " directly; markdown tables must be formatted as a single unit. Call `visitTable` on the parent "
            "table");
}

// visitTable prints the parts itself without visiting them, so these four methods run when a part
// is visited on its own; formatting a lone row ends the program here.
void MarkupFormatter::visitTableHead(const Table::Head&) {
    tablePartVisited("visitTableHead(_:)");
}
void MarkupFormatter::visitTableBody(const Table::Body&) {
    tablePartVisited("visitTableBody(_:)");
}
void MarkupFormatter::visitTableRow(const Table::Row&) {
    tablePartVisited("visitTableRow(_:)");
}
void MarkupFormatter::visitTableCell(const Table::Cell&) {
    tablePartVisited("visitTableCell(_:)");
}

// Formats one cell with a formatter of its own, so that its text can be measured before any of the
// table is printed. Detaching removes the quotes and list items around the table from the chain
// that linePrefix walks; otherwise their prefix would end up inside the cell.
std::string MarkupFormatter::formattedAlone(const Table::Cell& cell, const Options& options) {
    auto detached = cell.detached();
    Table::Cell::BreakDeleter deleter;
    auto rewritten = deleter.visit(*detached);
    MarkupFormatter formatter(options);
    // Descends into the cell instead of visiting it, because visitTableCell stops the program.
    formatter.descendInto(*rewritten);
    return formatter.result_;
}

// Works in three passes: format the cells, find each column's width, then print whole lines padded
// to those widths. Lines go through `print` and not softWrapPrint, since a broken row would no
// longer be one row.
void MarkupFormatter::visitTable(const Table& node) {
    if (node.indexInParent() > 0) ensurePrecedingNewlineCount(2);
    auto columns = static_cast<std::size_t>(std::max<int64_t>(0, node.maxColumnCount()));
    auto headNode = node.childAt(0);
    auto bodyNode = node.childAt(1);
    if (!isKind(headNode, RawMarkupKind::tableHead) || !isKind(bodyNode, RawMarkupKind::tableBody)) return;

    struct Line {
        std::vector<std::string> texts;
        std::vector<uint64_t> spans;
    };
    auto makeLine = [&](const Markup& row, bool isHead) {
        // Columns that the row does not fill keep an empty text and a span of 1, so short rows are
        // padded to the full column count.
        Line line{std::vector<std::string>(columns), std::vector<uint64_t>(columns, 1)};
        std::size_t column = 0;
        for (auto child : row.children()) {
            if (column >= columns) break;
            const auto* cell = child->as<Table::Cell>();
            if (!cell) continue;
            // A rowspan of 0 marks a cell covered by the one above, written as "^". The head has
            // no row above it, so its cells are always written out.
            line.texts[column] =
                !isHead && cell->rowspan() == 0 ? "^" : formattedAlone(*cell, formattingOptions);
            line.spans[column] = cell->colspan();
            ++column;
        }
        return line;
    };
    Line head = makeLine(*headNode, true);
    std::vector<MarkupPtr> rowNodes;
    std::vector<Line> rows;
    for (auto row : bodyNode->children()) {
        rows.push_back(makeLine(*row, false));
        rowNodes.push_back(row);
    }

    const auto& alignments = node.columnAlignments();
    auto alignmentAt = [&](std::size_t column) -> std::optional<Table::ColumnAlignment> {
        return column < alignments.size() ? alignments[column] : std::nullopt;
    };
    std::vector<int64_t> widths(columns, 0);
    std::vector<std::vector<int64_t>> rowLengths;
    std::vector<int64_t> headLengths(columns);
    for (std::size_t j = 0; j < columns; ++j) {
        auto alignment = alignmentAt(j);
        // Room for the delimiter row: ":-:" needs three characters, ":-" or "-:" two. The
        // subtractions below thus leave at least one dash in an aligned column.
        int64_t minimum = !alignment ? 0 : *alignment == Table::ColumnAlignment::center ? 3 : 2;
        headLengths[j] = lengthOf(head.texts[j]);
        widths[j] = std::max(minimum, headLengths[j]);
    }
    for (const auto& row : rows) {
        std::vector<int64_t> lengths(columns);
        for (std::size_t j = 0; j < columns; ++j) {
            lengths[j] = lengthOf(row.texts[j]);
            widths[j] = std::max(widths[j], lengths[j]);
        }
        rowLengths.push_back(std::move(lengths));
    }

    auto lineText = [&](const Line& line, const std::vector<int64_t>& lengths) {
        std::string text = "|";
        for (std::size_t j = 0; j < columns; ++j) {
            if (j > 0) text += "|";
            auto span = line.spans[j];
            // A span of 0 is covered by a cell to the left and puts nothing between its bars. With
            // widths 3 and 4, a cell "ab" spanning both is padded to 7 and gives "|ab     ||", as
            // long as a row with two separate cells.
            if (span == 0) continue;
            int64_t width = 0;
            // Stops at the last column, even if the span claims more.
            for (std::size_t k = j; k < columns && k < j + span; ++k) width += widths[k];
            text += line.texts[j];
            text.append(static_cast<std::size_t>(std::max<int64_t>(0, width - lengths[j])), ' ');
        }
        return text + "|";
    };

    print(lineText(head, headLengths), *headNode);
    queueNewline();

    std::string delimiters = "|";
    for (std::size_t j = 0; j < columns; ++j) {
        if (j > 0) delimiters += "|";
        auto width = widths[j];
        auto alignment = alignmentAt(j);
        if (!alignment)
            delimiters += repeated("-", width);
        else if (*alignment == Table::ColumnAlignment::left)
            delimiters += ":" + repeated("-", width - 1);
        else if (*alignment == Table::ColumnAlignment::center)
            delimiters += ":" + repeated("-", width - 2) + ":";
        else
            delimiters += repeated("-", width - 1) + ":";
    }
    print(delimiters + "|", *headNode);
    queueNewline();

    for (std::size_t i = 0; i < rows.size(); ++i) {
        print(lineText(rows[i], rowLengths[i]), *rowNodes[i]);
        queueNewline();
    }
}

// Entry point. With a line limit, soft breaks are taken out first, so that lines are filled anew
// instead of keeping the source's breaks next to the new ones. If the rewriting leaves no node,
// the result is empty.
std::string formatted(const Markup& markup, const MarkupFormatter::Options& options) {
    MarkupFormatter formatter(options);
    if (!options.preferredLineLimit) {
        formatter.visit(markup);
        return formatter.result();
    }
    auto rewritten = markup.removingSoftBreaks();
    if (!rewritten) return "";
    formatter.visit(*rewritten);
    return formatter.result();
}
