/*
 * Builds the text tree in one depth-first walk. `dumpTree` visits the top node; the operation for
 * each kind puts together an optional description and hands it to `dump`, which writes the node's
 * line and then descends into the children. `path` holds the ancestors during the walk and
 * `linePrefix` derives the indentation from it, so each push needs its pop. Descriptions of
 * several lines are indented by `literalBlock` before `dump` runs.
 */
#include "src/Markdown/MarkupTreeDumper.hpp"

#include "platform/foundation/QuotedLiteral.hpp"

namespace {

// Adds the quotes and escapes nothing: a quote mark or newline inside the text comes out as it is.
std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string literal(std::string_view text) {
    return Foundation::quotedLiteral(text, Foundation::OtherControlCharacters::kept);
}

// False for a node without a parent, so callers that must tell a root from a middle child test
// `parent()` themselves.
bool isLastChild(const Markup& node) {
    const auto& parent = node.parent();
    return parent && node.indexInParent() == parent->childCount() - 1;
}

}  // namespace

std::string dumpTree(const Markup& markup, MarkupDumpOptions options) {
    MarkupTreeDumper dumper(options);
    dumper.visit(markup);
    // `result` is a member, not a local variable, so without the move it would be copied.
    return std::move(dumper.result);
}

// Gives the indentation below the nodes in `path`, three columns a level to match the width of a
// branch. An ancestor with later siblings adds a bar, which keeps its branch line connected; a
// last child adds spaces. For the path document, list, item, with the list not last and the item
// last, the document adds nothing, the list a bar and two spaces, the item three spaces.
std::string MarkupTreeDumper::linePrefix() const {
    std::string prefix;
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
        const auto& ancestor = *path[depth];
        // The top of the path adds no spaces, so the children of a root start at the left edge.
        if (ancestor.parent() && !isLastChild(ancestor))
            prefix += "\u2502  ";
        else if (depth > 0)
            prefix += "   ";
    }
    return prefix;
}

// Indents each line of `text` to sit below `node`. The node is pushed for the time of the call
// because `dump` has not pushed it yet, and the prefix must include its level. Empty lines are
// dropped: "a\n\nb" gives two lines.
std::string MarkupTreeDumper::literalBlock(const Markup& node, std::string_view text) {
    path.push_back(node.boxed());
    auto prefix = linePrefix();
    std::string out;
    std::size_t start = 0;
    // `start` may equal the size, after a final newline or for an empty text; the piece is then
    // empty and the loop ends through the `break`.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        auto piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!piece.empty()) {
            if (!out.empty()) out += '\n';
            out += prefix;
            out += piece;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    path.pop_back();
    return out;
}

void MarkupTreeDumper::dump(const Markup& node, const std::optional<std::string>& description) {
    // The newline goes before each node except the first, which leaves none at the end of the
    // result.
    if (!path.empty()) result += '\n';
    result += linePrefix();
    // The top node of a dump also gets a branch if it has a parent, as when a subtree is dumped.
    if (node.parent()) result += isLastChild(node) ? "\u2514\u2500 " : "\u251C\u2500 ";
    result += markupTypeName(node.markupKind());
    if (options.contains(MarkupDumpOptions::sourceRanges) && node.range())
        result += " @" + node.range()->diagnosticDescription(false);
    if (options.contains(MarkupDumpOptions::identifiers)) {
        // The tree's id is written on its root alone: a root in tree 4 ends in " Root #4 #0", its
        // first child in " #1".
        if (!node.parent()) result += " Root #" + std::to_string(node.identifier().rootId);
        result += " #" + std::to_string(node.identifier().childId);
    }
    // A description that starts with a newline begins below the node's line, so it gets no space.
    // An empty one still adds the space; pass none to end the line at the name.
    if (description) {
        if (!description->starts_with('\n')) result += ' ';
        result += *description;
    }
    // Pushed only after the node's own line is written, since its prefix covers ancestors alone,
    // and before the descent, so that the children count it as one.
    path.push_back(node.boxed());
    descendInto(node);
    path.pop_back();
}

void MarkupTreeDumper::defaultVisit(const Markup& markup) {
    dump(markup);
}

void MarkupTreeDumper::visitCodeBlock(const CodeBlock& node) {
    dump(node, "language: " + node.language().value_or("none") + "\n" + literalBlock(node, node.code()));
}

void MarkupTreeDumper::visitHeading(const Heading& node) {
    dump(node, "level: " + std::to_string(node.level()));
}

void MarkupTreeDumper::visitHTMLBlock(const HTMLBlock& node) {
    // The leading newline moves the whole HTML below the node's line.
    dump(node, "\n" + literalBlock(node, node.rawHTML()));
}

void MarkupTreeDumper::visitListItem(const ListItem& node) {
    auto checkbox = node.checkbox();
    if (!checkbox) return dump(node);
    dump(node, *checkbox == Checkbox::checked ? "checkbox: [x]" : "checkbox: [ ]");
}

void MarkupTreeDumper::visitOrderedList(const OrderedList& node) {
    // A list starting at 1 is the ordinary case and gets no detail.
    if (node.startIndex() == 1) return dump(node);
    dump(node, "startIndex: " + std::to_string(node.startIndex()));
}

void MarkupTreeDumper::visitBlockDirective(const BlockDirective& node) {
    std::string description = "name: " + literal(node.name());
    const auto& segments = node.argumentText().segments;
    if (!segments.empty()) {
        // The newline in front yields an empty first piece, which `literalBlock` drops; the actual
        // line break is the one added where the block joins the description.
        std::string list = "\n\u251C\u2500 Argument text segments:\n";
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (i > 0) list += '\n';
            list += "\u2502    ";
            if (options.contains(MarkupDumpOptions::sourceRanges) && segments[i].range)
                list += "@" + segments[i].range->diagnosticDescription(true) + ": ";
            list += literal(segments[i].trimmedText());
        }
        description += "\n" + literalBlock(node, list);
    }
    dump(node, description);
}

void MarkupTreeDumper::visitInlineCode(const InlineCode& node) {
    dump(node, "`" + node.code() + "`");
}

void MarkupTreeDumper::visitCustomInline(const CustomInline& node) {
    dump(node, node.text());
}

void MarkupTreeDumper::visitEmphasis(const Emphasis& node) {
    if (!options.contains(MarkupDumpOptions::delimiters)) return dump(node);
    dump(node, "delim char: " + inQuotes(std::string(1, node.delimChar())));
}

void MarkupTreeDumper::visitImage(const Image& node) {
    std::string description;
    if (const auto& source = node.source()) description += "source: " + inQuotes(*source);
    if (const auto& title = node.title()) description += " title: " + inQuotes(*title);
    dump(node, description);
}

void MarkupTreeDumper::visitInlineHTML(const InlineHTML& node) {
    dump(node, node.rawHTML());
}

void MarkupTreeDumper::visitLink(const Link& node) {
    const auto& destination = node.destination();
    dump(node, destination ? "destination: " + inQuotes(*destination) : std::string());
}

void MarkupTreeDumper::visitText(const Text& node) {
    dump(node, inQuotes(node.string()));
}

void MarkupTreeDumper::visitTable(const Table& node) {
    // "|l|r|"; a table without columns gives "||".
    std::string letters;
    // Bars go between the letters here and around them at the end: left, none, right becomes
    // "l|-|r" and then "|l|-|r|".
    for (const auto& alignment : node.columnAlignments()) {
        if (!letters.empty()) letters += "|";
        letters += !alignment                                     ? "-"
                   : *alignment == Table::ColumnAlignment::left   ? "l"
                   : *alignment == Table::ColumnAlignment::center ? "c"
                                                                  : "r";
    }
    dump(node, "alignments: |" + letters + "|");
}

void MarkupTreeDumper::visitTableCell(const Table::Cell& node) {
    std::string description;
    // Only spans other than 1 are written, 0 included; a cell with both reads "colspan: 2 rowspan:
    // 3".
    if (node.colspan() != 1) description += "colspan: " + std::to_string(node.colspan());
    if (node.rowspan() != 1) {
        if (!description.empty()) description += ' ';
        description += "rowspan: " + std::to_string(node.rowspan());
    }
    if (description.empty()) return dump(node);
    dump(node, description);
}

void MarkupTreeDumper::visitSymbolLink(const SymbolLink& node) {
    const auto& destination = node.destination();
    if (!destination) return dump(node);
    dump(node, "destination: " + *destination);
}

void MarkupTreeDumper::visitInlineAttributes(const InlineAttributes& node) {
    dump(node, "attributes: `" + node.attributes() + "`");
}

void MarkupTreeDumper::visitDoxygenParameter(const DoxygenParameter& node) {
    dump(node, "parameter: " + node.name());
}

void MarkupTreeDumper::visitVantorelCitation(const VantorelCitation& node) {
    dump(node, inQuotes(node.plainText()));
}

void MarkupTreeDumper::visitVantorelLatex(const VantorelLatex& node) {
    // The conversion to `std::string` is needed because two plain literals cannot be joined with
    // `+`.
    dump(node, std::string(node.isBlock() ? "block" : "inline") + ": " + inQuotes(node.plainText()));
}

void MarkupTreeDumper::visitVantorelMermaid(const VantorelMermaid& node) {
    // The id stays on the node's line and the code follows below, without its empty lines.
    dump(node, "id: " + std::to_string(node.id()) + "\n" + literalBlock(node, node.code()));
}
