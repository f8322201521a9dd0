/*
 * Renders a Markdown tree as an HTML fragment. Both format entries create a fresh formatter, walk
 * the tree and move out its result, to which every visit method appends in document order.
 * Containers write their opening tag, descend into the children and close, while leaves write
 * escaped text. Raw HTML is replaced by a placeholder comment, and link and image addresses are
 * filtered by scheme. Table visits share the alignments, the column counter and the head flag,
 * which cells depend on.
 */
#include "src/Markdown/HTMLFormatter.hpp"

#include "src/Markdown/Aside.hpp"
#include "src/Markdown/Document.hpp"
#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/ParsedAttributes.hpp"

#include <cctype>

namespace {

// Schemes that run script or reach local files when the fragment is opened; data addresses pass only for
// the common raster image types.
bool isUnsafeAddress(std::string_view address) {
    std::string scheme;
    std::size_t at = 0;
    // Browsers skip leading control characters and spaces and drop tabs and line breaks anywhere.
    while (at < address.size() && static_cast<unsigned char>(address[at]) <= 0x20) ++at;
    // Collects at most 16 lowercased characters, enough for the longest scheme compared below,
    // javascript: with 11. Java, a tab and Script: still end up as javascript:.
    for (; at < address.size() && scheme.size() < 16; ++at) {
        char c = address[at];
        if (c == '\t' || c == '\n' || c == '\r') continue;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == ':') break;
    }
    if (scheme == "javascript:" || scheme == "vbscript:" || scheme == "file:") return true;
    // An address without a colon, such as guide.md, matches no scheme and passes as a relative
    // one.
    if (scheme != "data:") return false;
    std::string type;
    // The position still stands on the colon, hence the increment first. Ten characters suffice
    // for image/jpeg; image/png;base64 is cut to image/png; and matches by prefix, while
    // image/svg+xml matches nothing and is refused.
    for (; ++at < address.size() && type.size() < 10;)
        type += static_cast<char>(std::tolower(static_cast<unsigned char>(address[at])));
    for (std::string_view image : {"image/png", "image/gif", "image/jpeg", "image/webp"})
        if (std::string_view(type).starts_with(image)) return false;
    return true;
}

// A refused address becomes empty, so the attribute is still written, but with no value.
std::string_view safeAddress(std::string_view address) {
    return isUnsafeAddress(address) ? std::string_view() : address;
}

}  // namespace

std::string HTMLFormatter::format(std::string_view markdown, HTMLFormatterOptions options) {
    auto document = Document::parsing(markdown, std::nullopt, ParseOptions{});
    HTMLFormatter formatter(options);
    formatter.visitDocument(document);
    // A member is not moved implicitly on return; without the move the whole output would be
    // copied.
    return std::move(formatter.result);
}

std::string HTMLFormatter::format(const Markup& markup, HTMLFormatterOptions options) {
    HTMLFormatter formatter(options);
    formatter.visit(markup);
    return std::move(formatter.result);
}

// Goes through the input once, so the ampersands it writes are not escaped again. The quotation
// mark is included because attribute() uses this too, always within double quotes.
void HTMLFormatter::escaped(std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
}

// The name is written as given, so it must be a fixed literal; only the value is escaped.
void HTMLFormatter::attribute(std::string_view name, std::string_view value) {
    result += ' ';
    result += name;
    result += "=\"";
    escaped(value);
    result += '"';
}

void HTMLFormatter::rawHTMLOmitted() {
    result += "<!-- raw HTML omitted -->";
}

// The opening part may be empty or just the end of a tag that the caller has already begun.
void HTMLFormatter::wrapped(std::string_view open, const Markup& node, std::string_view close) {
    result += open;
    descendInto(node);
    result += close;
}

void HTMLFormatter::visitBlockQuote(const BlockQuote& node) {
    if (options.contains(HTMLFormatterOptions::renderAsides)) {
        // A quote that does not yield an aside falls through to the ordinary blockquote.
        if (auto aside = Aside::make(node, Aside::TagRequirement::requireSingleWordTag)) {
            result += "<aside";
            attribute("data-kind", aside->kind.rawValue);
            result += ">\n";
            // Visits the aside's own content rather than the quote's children.
            for (const auto& block : aside->content) visit(*block);
            result += "</aside>\n";
            return;
        }
    }
    wrapped("<blockquote>\n", node, "</blockquote>\n");
}

void HTMLFormatter::visitCodeBlock(const CodeBlock& node) {
    result += "<pre><code";
    if (const auto& language = node.language()) attribute("class", "language-" + *language);
    result += ">";
    escaped(node.code());
    result += "</code></pre>\n";
}

// Writes the children's plain text instead of descending, so emphasis or links inside a heading
// leave no tags of their own.
void HTMLFormatter::visitHeading(const Heading& node) {
    auto level = std::to_string(node.level());
    result += "<h" + level + ">";
    escaped(InlineContainer::childPlainTexts(node));
    result += "</h" + level + ">\n";
}

void HTMLFormatter::visitThematicBreak(const ThematicBreak&) {
    result += "<hr />\n";
}

void HTMLFormatter::visitHTMLBlock(const HTMLBlock&) {
    rawHTMLOmitted();
    result += "\n";
}

void HTMLFormatter::visitListItem(const ListItem& node) {
    result += "<li>";
    if (auto checkbox = node.checkbox()) {
        result += "<input";
        attribute("type", "checkbox");
        attribute("disabled", "");
        // HTML reads the mere presence of this attribute as true, so it must be left out for an
        // open box.
        if (*checkbox == Checkbox::checked) attribute("checked", "");
        result += " /> ";
    }
    wrapped("", node, "</li>\n");
}

void HTMLFormatter::visitOrderedList(const OrderedList& node) {
    result += "<ol";
    // 1 is the default in HTML; a list starting at 3 gets start="3".
    if (node.startIndex() != 1) attribute("start", std::to_string(node.startIndex()));
    wrapped(">\n", node, "</ol>\n");
}

void HTMLFormatter::visitUnorderedList(const UnorderedList& node) {
    wrapped("<ul>\n", node, "</ul>\n");
}

void HTMLFormatter::visitParagraph(const Paragraph& node) {
    wrapped("<p>", node, "</p>\n");
}

void HTMLFormatter::visitInlineCode(const InlineCode& node) {
    result += "<code>";
    escaped(node.code());
    result += "</code>";
}

void HTMLFormatter::visitEmphasis(const Emphasis& node) {
    wrapped("<em>", node, "</em>");
}

void HTMLFormatter::visitStrong(const Strong& node) {
    wrapped("<strong>", node, "</strong>");
}

void HTMLFormatter::visitStrikethrough(const Strikethrough& node) {
    wrapped("<del>", node, "</del>");
}

void HTMLFormatter::visitImage(const Image& node) {
    result += "<img";
    // An absent or empty source leaves the attribute out, whereas a refused address gives an empty
    // one.
    if (const auto& source = node.source(); source && !source->empty()) attribute("src", safeAddress(*source));
    if (const auto& title = node.title(); title && !title->empty()) attribute("title", *title);
    result += " />";
}

void HTMLFormatter::visitInlineHTML(const InlineHTML&) {
    rawHTMLOmitted();
}

void HTMLFormatter::visitLineBreak(const LineBreak&) {
    result += "<br />\n";
}

void HTMLFormatter::visitSoftBreak(const SoftBreak&) {
    result += "\n";
}

void HTMLFormatter::visitLink(const Link& node) {
    result += "<a";
    // Unlike an image source, an empty destination is still written.
    if (const auto& destination = node.destination()) attribute("href", safeAddress(*destination));
    wrapped(">", node, "</a>");
}

void HTMLFormatter::visitText(const Text& node) {
    escaped(node.string());
}

void HTMLFormatter::visitSymbolLink(const SymbolLink& node) {
    // Without a destination nothing is written at all.
    if (const auto& destination = node.destination()) {
        result += "<code>";
        escaped(*destination);
        result += "</code>";
    }
}

void HTMLFormatter::visitInlineAttributes(const InlineAttributes& node) {
    const auto& attributes = node.attributes();
    // This local string hides the method of the same name. Quotation marks get a backslash first,
    // then attribute() escapes for HTML, so a="b" is written as a=\&quot;b\&quot;.
    std::string escaped;
    for (char c : attributes) {
        if (c == '"') escaped += '\\';
        escaped += c;
    }
    result += "<span";
    attribute("data-attributes", escaped);
    if (options.contains(HTMLFormatterOptions::classFromAttributes)) {
        // The braces are put around the attribute text for decoding; if that fails, only the class
        // is left out.
        if (auto parsed = ParsedAttributes::decode("{" + attributes + "}"))
            attribute("class", parsed->className);
    }
    wrapped(">", node, "</span>");
}

VT_MARKUP_WALKER_SKIPS(HTMLFormatter, CustomInline, VantorelCitation, VantorelLatex, VantorelMermaid)

void HTMLFormatter::visitTable(const Table& node) {
    result += "<table>\n";
    // Must be set before descending, since cells write nothing without it, and is cleared again
    // afterwards.
    tableColumnAlignments = node.columnAlignments();
    descendInto(node);
    tableColumnAlignments.reset();
    result += "</table>\n";
}

// The head holds its cells directly, so it writes the row tags itself and restarts the column
// count as a row does.
void HTMLFormatter::visitTableHead(const Table::Head& node) {
    result += "<thead>\n<tr>\n";
    inTableHead = true;
    currentTableColumn = 0;
    descendInto(node);
    inTableHead = false;
    result += "</tr>\n</thead>\n";
}

void HTMLFormatter::visitTableBody(const Table::Body& node) {
    // A table with only a head gets no tbody element.
    if (node.childCount() == 0) return;
    wrapped("<tbody>\n", node, "</tbody>\n");
}

void HTMLFormatter::visitTableRow(const Table::Row& node) {
    result += "<tr>\n";
    // Each row starts again at the first alignment.
    currentTableColumn = 0;
    descendInto(node);
    result += "</tr>\n";
}

void HTMLFormatter::visitTableCell(const Table::Cell& node) {
    // Cells beyond the declared columns are dropped; this check also guards the index into the
    // alignments below.
    if (!tableColumnAlignments || currentTableColumn >= static_cast<int64_t>(tableColumnAlignments->size()))
        return;
    // A cell with a zero span writes neither tags nor content.
    if (node.colspan() == 0 || node.rowspan() == 0) return;
    std::string_view name = inTableHead ? "th" : "td";
    result += "<";
    result += name;
    // A column without an alignment gets no attribute.
    if (auto alignment = (*tableColumnAlignments)[static_cast<std::size_t>(currentTableColumn)]) {
        attribute("align", *alignment == Table::ColumnAlignment::left     ? "left"
                           : *alignment == Table::ColumnAlignment::center ? "center"
                                                                          : "right");
    }
    ++currentTableColumn;
    // A span of 1 is the HTML default and is not written.
    if (node.rowspan() >= 2) attribute("rowspan", std::to_string(node.rowspan()));
    if (node.colspan() >= 2) attribute("colspan", std::to_string(node.colspan()));
    result += ">";
    descendInto(node);
    result += "</";
    result += name;
    result += ">\n";
}
