/*
 * Turns a markup tree into plain text by walking it and appending to text_. Most blocks use
 * blockStart to indent their first line and blockEnd for the breaks after it, while paragraphs
 * leave the indentation to their inline children, through inlineStart. Lists keep one entry per
 * open level on indent_ and set listType_, and they restore both on the way out, so an outer list
 * goes on with its own state. Separators depend on a node's place among its siblings, so a node
 * can give different text as a root than inside a tree.
 */
#include "src/MarkdownToText/MarkupTextGenerator.hpp"

#include <string_view>

namespace MarkdownToText {

namespace {

// A null pointer matches no kind, so callers may pass a missing parent or sibling.
bool isKind(const MarkupPtr& markup, RawMarkupKind kind) {
    return markup && markup->markupKind() == kind;
}

// Going up past block quotes, the first other ancestor is a list item.
bool inListItem(const Markup& node) {
    // Only quotes are looked through, so a text inside a paragraph gives false. Inline code
    // therefore asks about the paragraph, not about the inline node.
    auto ancestor = node.parent();
    while (isKind(ancestor, RawMarkupKind::blockQuote)) ancestor = ancestor->parent();
    return isKind(ancestor, RawMarkupKind::listItem);
}

// The node and every block quote up to its list item are first children: its first line follows the marker.
bool isFirstBlockOfListItem(const Markup& node) {
    if (node.indexInParent() != 0) return false;
    auto ancestor = node.parent();
    while (isKind(ancestor, RawMarkupKind::blockQuote)) {
        if (ancestor->indexInParent() != 0) return false;
        ancestor = ancestor->parent();
    }
    return isKind(ancestor, RawMarkupKind::listItem);
}

bool inTableCell(const Markup& node) {
    // Goes all the way up, so a break within emphasis within a cell is found too.
    for (auto ancestor = node.parent(); ancestor; ancestor = ancestor->parent())
        if (ancestor->markupKind() == RawMarkupKind::tableCell) return true;
    return false;
}

bool isBreakHTML(std::string_view html) {
    // Only the prefix is tested and case matters: "<br>" and "<br />" match, "<BR>" does not.
    return html.starts_with("<br");
}

// A hard or soft break, or inline HTML that starts with "<br".
bool isLineBreak(const MarkupPtr& node) {
    if (!node) return false;
    switch (node->markupKind()) {
        case RawMarkupKind::lineBreak:
        case RawMarkupKind::softBreak:
            return true;
        case RawMarkupKind::inlineHTML:
            return isBreakHTML(node->as<InlineHTML>()->rawHTML());
        default:
            return false;
    }
}

bool isAfterLineBreak(const Markup& node) {
    const auto& parent = node.parent();
    // A first child is not after a break, whatever stands before its parent.
    if (!parent || node.indexInParent() == 0) return false;
    return isLineBreak(parent->childAt(node.indexInParent() - 1));
}

bool isLastChild(const Markup& node) {
    const auto& parent = node.parent();
    // A node without a parent gives false, which is why blockEnd tests for the parent itself.
    return parent && node.indexInParent() == parent->childCount() - 1;
}

// White space and line breaks trimmed from both ends (ASCII white space, NEL, NBSP and the Unicode
// separators).
std::string_view trimmed(std::string_view text) {
    // Gives the byte length of the one white space character at the front, or 0 when there is
    // none.
    auto leading = [](std::string_view s) -> std::size_t {
        if (s.empty()) return 0;
        auto b = static_cast<unsigned char>(s[0]);
        if (b == ' ' || (b >= 0x09 && b <= 0x0D)) return 1;
        if (s.size() >= 2 && b == 0xC2 &&
            (static_cast<unsigned char>(s[1]) == 0x85 || static_cast<unsigned char>(s[1]) == 0xA0))
            return 2;
        if (s.size() >= 3 && b == 0xE3 && static_cast<unsigned char>(s[1]) == 0x80 &&
            static_cast<unsigned char>(s[2]) == 0x80)
            return 3;
        if (s.size() >= 3 && b == 0xE2 && static_cast<unsigned char>(s[1]) == 0x80) {
            auto c = static_cast<unsigned char>(s[2]);
            if (c <= 0x8A || c == 0xA8 || c == 0xA9 || c == 0xAF) return 3;
        }
        if (s.size() >= 3 && b == 0xE2 && static_cast<unsigned char>(s[1]) == 0x81 &&
            static_cast<unsigned char>(s[2]) == 0x9F)
            return 3;
        if (s.size() >= 3 && b == 0xE1 && static_cast<unsigned char>(s[1]) == 0x9A &&
            static_cast<unsigned char>(s[2]) == 0x80)
            return 3;
        return 0;
    };
    while (auto n = leading(text)) text.remove_prefix(n);
    while (!text.empty()) {
        std::size_t n = 0;
        // Tries the last one, two and three bytes as one character. The match must fill the whole
        // tried size, so the tail of a longer character is not cut off.
        for (std::size_t size : {1u, 2u, 3u})
            if (text.size() >= size && leading(text.substr(text.size() - size)) == size) {
                n = size;
                break;
            }
        if (n == 0) break;
        text.remove_suffix(n);
    }
    return text;
}

std::size_t decimalDigits(int64_t value) {
    return std::to_string(value).size();
}

// The nearest sibling `step` places away (-1 before, +1 after) that is not a citation, or null.
MarkupPtr siblingPastCitations(const Markup& node, int64_t step) {
    const auto& parent = node.parent();
    if (!parent) return nullptr;
    // Leaving the range of siblings at either end stops the loop, so it works for both directions.
    for (int64_t i = node.indexInParent() + step; i >= 0 && i < parent->childCount(); i += step) {
        auto sibling = parent->childAt(i);
        if (!isKind(sibling, RawMarkupKind::vantorelCitation)) return sibling;
    }
    return nullptr;
}

bool isSpaceOrTab(char byte) {
    return byte == ' ' || byte == '\t';
}

// Whether the text begins with a space or with punctuation that closes what comes before it.
bool beginsWithSpaceOrClosingPunctuation(std::string_view text) {
    // An empty text puts nothing after the gap, so it counts as closing.
    if (text.empty()) return true;
    if (isSpaceOrTab(text[0]) || std::string_view(",.;:!?)]}").find(text[0]) != std::string_view::npos)
        return true;
    for (std::string_view mark : {"\uFF0C", "\u3002", "\u3001", "\uFF1B", "\uFF1A", "\uFF01", "\uFF1F",
                                  "\uFF09", "\u300D", "\u300F", "\u3011", "\u300B"})
        if (text.starts_with(mark)) return true;
    return false;
}

// A citation leaves the line where it stood without a gap: what follows it is the end of the line, a
// space or closing punctuation.
bool closesUpAfterCitation(const Markup& citation) {
    auto next = siblingPastCitations(citation, +1);
    if (!next || isLineBreak(next)) return true;
    // A sibling of another kind, such as a link, keeps the gap.
    return isKind(next, RawMarkupKind::text) &&
           beginsWithSpaceOrClosingPunctuation(next->as<Text>()->string());
}

}  // namespace

std::string MarkupTextGenerator::generateText(const Markup& markup) {
    MarkupTextGenerator generator;
    generator.visit(markup);
    // text_ is a member of a local object, so without std::move it would be copied.
    return std::move(generator.text_);
}

std::size_t MarkupTextGenerator::widthOf(const IndentType& level) const {
    if (level.kind == IndentType::Case::unordered) return unorderedIndentSpaces_.size();
    // The number 10 needs 2 + 2 = 4 columns, so that later lines stand under the item's text.
    // Shorter markers still get the width of orderedIndentSpaces_.
    auto marker = std::to_string(level.number).size() + 2;  // the number and ". "
    return std::max(orderedIndentSpaces_.size(), marker);
}

void MarkupTextGenerator::writeIndent(std::size_t levels) {
    // Levels are written from the outermost inward, and asking for more than are open writes just
    // the open ones.
    for (std::size_t i = 0; i < levels && i < indent_.size(); ++i) text_.append(widthOf(indent_[i]), ' ');
}

void MarkupTextGenerator::blockStart(const Markup& node) {
    // The first block of an item stands on the marker's line, where indentation would push it away
    // from the marker.
    if (inListItem(node) && !isFirstBlockOfListItem(node)) writeIndent();
}

void MarkupTextGenerator::blockEnd(const Markup& node) {
    // After a last child the enclosing block's own end adds the separator. Without this test,
    // nested blocks would pile up breaks.
    if (!node.parent() || isLastChild(node)) return;
    // Blocks in a list item are one line break apart, others have a blank line between them.
    text_ += inListItem(node) ? "\n" : "\n\n";
}

void MarkupTextGenerator::inlineStart(const Markup& node) {
    // Set while the children of emphasis, strong or a link are visited, since the wrapper has
    // already written any indentation.
    if (markInlineLeadingIndentReady_) return;
    const auto& paragraph = node.parent();
    if (!isKind(paragraph, RawMarkupKind::paragraph) || !inListItem(*paragraph)) return;
    // Of two paragraphs in an item, the first follows the marker and gets no indentation, while
    // the second is indented at its first inline. After a break, either one is indented.
    bool beginsLine =
        isAfterLineBreak(node) || (node.indexInParent() == 0 && !isFirstBlockOfListItem(*paragraph));
    if (beginsLine) writeIndent();
}

void MarkupTextGenerator::inlineChildrenMarkedReady(const Markup& node) {
    inlineStart(node);
    childrenMarkedReady(node);
}

void MarkupTextGenerator::childrenMarkedReady(const Markup& node) {
    // Saved and put back, not cleared, so that emphasis inside strong leaves the flag set for the
    // rest of the strong.
    bool saved = markInlineLeadingIndentReady_;
    markInlineLeadingIndentReady_ = true;
    descendInto(node);
    markInlineLeadingIndentReady_ = saved;
}

void MarkupTextGenerator::blockChildren(const Markup& node) {
    // No blockStart here: the inlines of a paragraph and the blocks of a quote indent themselves,
    // and a second indentation would double it.
    descendInto(node);
    blockEnd(node);
}

void MarkupTextGenerator::visitParagraph(const Paragraph& node) {
    blockChildren(node);
}

void MarkupTextGenerator::visitBlockQuote(const BlockQuote& node) {
    blockChildren(node);
}

void MarkupTextGenerator::visitHeading(const Heading& node) {
    // A heading without children writes nothing, not even the breaks after it.
    if (node.childCount() == 0) return;
    blockStart(node);
    descendInto(node);
    blockEnd(node);
}

void MarkupTextGenerator::visitThematicBreak(const ThematicBreak& node) {
    blockStart(node);
    text_ += "---";
    blockEnd(node);
}

void MarkupTextGenerator::visitHTMLBlock(const HTMLBlock& node) {
    const auto& html = node.rawHTML();
    if (isBreakHTML(html))
        text_ += "\n";
    else
        text_ += trimmed(html);
}

void MarkupTextGenerator::writeCode(std::string_view language, std::string_view code, const Markup& node) {
    blockStart(node);
    text_ += "```";
    text_ += language;
    text_ += "\n";
    std::size_t start = 0;
    // A final line break in the code adds no empty line: for "a\n" one line is written, then start
    // is 2 and the loop ends. Code without one still gets a break before the closing fence.
    while (start < code.size()) {
        auto end = code.find('\n', start);
        if (end == std::string_view::npos) end = code.size();
        // blockStart covers at most the opening fence, so each code line and the closing fence are
        // indented here, also in the first block of an item.
        writeIndent();
        text_ += code.substr(start, end - start);
        text_ += "\n";
        start = end + 1;
    }
    writeIndent();
    text_ += "```";
    blockEnd(node);
}

void MarkupTextGenerator::visitCodeBlock(const CodeBlock& node) {
    writeCode(node.language().value_or(""), node.code(), node);
}

void MarkupTextGenerator::visitVantorelMermaid(const VantorelMermaid& node) {
    writeCode("mermaid", node.code(), node);
}

void MarkupTextGenerator::visitUnorderedList(const UnorderedList& node) {
    auto savedType = listType_;
    listType_ = {ListType::Case::ul, 0};
    indent_.push_back({IndentType::Case::unordered, 0});
    descendInto(node);
    indent_.pop_back();
    listType_ = savedType;
    blockEnd(node);
}

void MarkupTextGenerator::visitOrderedList(const OrderedList& node) {
    auto savedType = listType_;
    listType_ = {ListType::Case::ol, static_cast<int64_t>(decimalDigits(node.childCount()))};
    int64_t index = 0;
    for (auto child : node.children()) {
        const auto* item = child->as<ListItem>();
        // Counts children that are not items too, so the pushed number agrees with the marker,
        // which is written from indexInParent.
        int64_t position = index++;
        if (!item) continue;
        auto savedNumber = currentOlListNumber_;
        currentOlListNumber_ = position + 1;
        // Pushed anew for each item because the width follows its number: before the minimum in
        // widthOf, item 9 takes 3 columns and item 10 takes 4.
        indent_.push_back({IndentType::Case::ordered, position + 1});
        visitListItemInList(*item);
        indent_.pop_back();
        currentOlListNumber_ = savedNumber;
    }
    listType_ = savedType;
    blockEnd(node);
}

void MarkupTextGenerator::visitListItem(const ListItem& node) {
    // Items of an unordered list arrive here through the walk, while visitOrderedList calls the
    // shared method itself.
    visitListItemInList(node);
}

void MarkupTextGenerator::visitListItemInList(const ListItem& node) {
    // The item's own level is already on indent_, but its marker takes up that space, so only the
    // outer levels are written.
    writeIndent(indent_.empty() ? 0 : indent_.size() - 1);
    switch (listType_.kind) {
        case ListType::Case::ul:
            text_ += "\u00B7 ";
            break;
        case ListType::Case::ol:
            text_ += std::to_string(node.indexInParent() + 1) + ". ";
            break;
        // With no list type set, the item's marker and content are both left out.
        case ListType::Case::none:
            return;
    }
    descendInto(node);
    // After the last item no break is written; the list's own blockEnd decides what follows.
    if (!isLastChild(node)) text_ += "\n";
}

void MarkupTextGenerator::visitTable(const Table& node) {
    blockStart(node);
    // Child 0 is the head and child 1 the body. The head's cells are visited directly because
    // blockStart has dealt with their line, while body rows indent themselves.
    if (auto head = node.childAt(0))
        for (auto cell : head->children()) visit(*cell);
    auto body = node.childAt(1);
    // The break after the head is written only when rows follow, so a table with a head alone gets
    // no extra line.
    if (body && body->childCount() > 0) {
        text_ += "\n";
        for (auto row : body->children()) visit(*row);
    }
    blockEnd(node);
}

void MarkupTextGenerator::visitTableRow(const Table::Row& node) {
    writeIndent();
    descendInto(node);
    if (!isLastChild(node)) text_ += "\n";
}

void MarkupTextGenerator::visitTableCell(const Table::Cell& node) {
    descendInto(node);
    // Written between cells only, so a row does not end in a separator.
    if (!isLastChild(node)) text_ += tableCellSeparator_;
}

void MarkupTextGenerator::visitText(const Text& node) {
    inlineStart(node);
    text_ += node.string();
}

void MarkupTextGenerator::visitInlineCode(const InlineCode& node) {
    inlineStart(node);
    text_ += node.code();
}

void MarkupTextGenerator::visitEmphasis(const Emphasis& node) {
    inlineChildrenMarkedReady(node);
}

void MarkupTextGenerator::visitStrong(const Strong& node) {
    inlineChildrenMarkedReady(node);
}

void MarkupTextGenerator::visitLink(const Link& node) {
    inlineStart(node);
    // A link without children falls back to its destination, and adds no text of its own if that
    // is missing too.
    if (node.childCount() > 0)
        childrenMarkedReady(node);
    else if (const auto& destination = node.destination())
        text_ += *destination;
}

void MarkupTextGenerator::visitImage(const Image& node) {
    // Only the source is written; the children, which hold the description, are not visited.
    if (const auto& source = node.source()) text_ += *source;
}

void MarkupTextGenerator::visitInlineHTML(const InlineHTML& node) {
    const auto& html = node.rawHTML();
    if (isBreakHTML(html))
        text_ += inTableCell(node) ? " " : "\n";
    else
        text_ += html;
}

void MarkupTextGenerator::visitLineBreak(const LineBreak& node) {
    // A line break would split the table row, so inside a cell a space stands in for it.
    text_ += inTableCell(node) ? " " : "\n";
}

void MarkupTextGenerator::visitSoftBreak(const SoftBreak&) {
    text_ += "\n";
}

void MarkupTextGenerator::visitVantorelLatex(const VantorelLatex& node) {
    auto latex = node.plainText();
    // Inline math is treated like text, while display math below gets lines of its own.
    if (!node.isBlock()) {
        inlineStart(node);
        text_ += trimmed(latex);
        return;
    }
    const auto& parent = node.parent();
    bool inParagraph = isKind(parent, RawMarkupKind::paragraph);
    // Display math in the middle of a paragraph has to end the line before it. As a first child it
    // needs no break.
    if (inParagraph && node.indexInParent() > 0) {
        bool afterBreak = isAfterLineBreak(node);
        if (inListItem(*parent)) {
            // A break just before has already ended the line, so one is added only without it.
            if (!afterBreak) text_ += "\n";
        } else {
            // Outside lists a blank line is wanted: after a break one more "\n" completes it,
            // otherwise two are needed.
            text_ += afterBreak ? "\n" : "\n\n";
        }
        writeIndent();
    } else if (!inParagraph) {
        // Directly under a block parent the math is indented like any other block.
        blockStart(node);
    }
    text_ += trimmed(latex);
    blockEnd(node);
}

void MarkupTextGenerator::visitVantorelCitation(const VantorelCitation& node) {
    // The marker is left out. The spaces that stood before it go with it when punctuation, a space or the
    // line's end follows, so that "say [citation:1], more" reads "say, more" and not "say , more". Only
    // spaces of the text just before are taken: never a list marker's or an indentation.
    if (!closesUpAfterCitation(node)) return;
    // Other citations are skipped, so the second of two in a row looks at the same text as the
    // first.
    auto previous = siblingPastCitations(node, -1);
    if (!isKind(previous, RawMarkupKind::text)) return;
    std::string_view before = previous->as<Text>()->string();
    // A blank is taken only while the text and the output end in the same one. With two citations
    // after "say ", the first takes the space, and the second finds "y" at the end of text_ and
    // stops.
    while (!before.empty() && isSpaceOrTab(before.back()) && !text_.empty() &&
           text_.back() == before.back()) {
        before.remove_suffix(1);
        text_.pop_back();
    }
}

// Kinds whose content is left out, children included.
VT_MARKUP_WALKER_SKIPS(MarkupTextGenerator, Strikethrough, SymbolLink, InlineAttributes, DoxygenDiscussion,
                       DoxygenNote, DoxygenParameter, DoxygenReturns)

}  // namespace MarkdownToText
