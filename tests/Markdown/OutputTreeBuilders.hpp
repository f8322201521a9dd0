/*
 * Turns nested calls into a markup tree: each builder fills one payload and passes it with its
 * children to node, which makes the raw node. Inner calls finish first, so a tree grows from its
 * leaves up, and doc or root finally wraps it for the code under test. Everything is inline so
 * that several test sources can include the header without duplicate definitions.
 */
#pragma once

// Small raw-node builders for the output tests: trees the way the parser shapes them, without ranges.

#include "src/Markdown/MakeMarkup.hpp"
#include "src/Markdown/MarkupVisitor.hpp"

#include <optional>
#include <string>
#include <vector>

namespace OutputTrees {

using Raw = RawMarkupPtr;
using Raws = std::vector<RawMarkupPtr>;

// The empty optional is the source range, so every tree built here is without ranges. Leaves rely
// on the default empty child list.
inline Raw node(RawMarkupData data, Raws children = {}) {
    return RawMarkup::make(std::move(data), std::nullopt, children);
}
inline Raw text(std::string string) {
    return node(RawMarkupData::text{std::move(string)});
}
inline Raw soft() {
    return node(RawMarkupData::softBreak{});
}
inline Raw hard() {
    return node(RawMarkupData::lineBreak{});
}
inline Raw p(Raws children) {
    return node(RawMarkupData::paragraph{}, std::move(children));
}
inline Raw em(Raws children, char delim = '*') {
    return node(RawMarkupData::emphasis{delim}, std::move(children));
}
inline Raw strong(Raws children) {
    return node(RawMarkupData::strong{}, std::move(children));
}
inline Raw code(std::string code) {
    return node(RawMarkupData::inlineCode{std::move(code)});
}
// Optional texts are passed as C strings, null for none (optional strings as temporaries upset GCC 12's
// uninitialised-value warnings).
inline std::optional<std::string> optionalText(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}
// A null destination becomes an absent value, which differs from "", a present but empty one. The
// title is always absent.
inline Raw linkTo(const char* destination, Raws children) {
    return node(RawMarkupData::link{optionalText(destination), std::nullopt}, std::move(children));
}
inline Raw image(const char* source, const char* title, Raws children) {
    return node(RawMarkupData::image{optionalText(source), optionalText(title)}, std::move(children));
}
inline Raw heading(int64_t level, Raws children) {
    return node(RawMarkupData::heading{level}, std::move(children));
}
inline Raw quote(Raws children) {
    return node(RawMarkupData::blockQuote{}, std::move(children));
}
// The language comes first here but second in the payload. The last field marks the block as
// closed, so an unclosed block has to be built through node directly.
inline Raw codeBlock(const char* language, std::string code) {
    return node(RawMarkupData::codeBlock{std::move(code), optionalText(language), true});
}
// No checkbox means a plain list item, which is not the same as an unchecked one.
inline Raw item(Raws children, std::optional<Checkbox> checkbox = std::nullopt) {
    return node(RawMarkupData::listItem{checkbox}, std::move(children));
}
inline Raw ul(Raws items) {
    return node(RawMarkupData::unorderedList{}, std::move(items));
}
inline Raw ol(Raws items, uint64_t start = 1) {
    return node(RawMarkupData::orderedList{start}, std::move(items));
}
// Spans are passed on unchecked, so 0 is a usable value for a test.
inline Raw cell(Raws children, uint64_t colspan = 1, uint64_t rowspan = 1) {
    return node(RawMarkupData::tableCell{colspan, rowspan}, std::move(children));
}
inline Raw row(Raws cells) {
    return node(RawMarkupData::tableRow{}, std::move(cells));
}
// Always adds exactly one head and one body, even when both are empty. Head cells sit directly
// under the head with no row between, whereas the body expects row nodes. Nothing compares the
// number of cells with the number of alignments.
inline Raw table(std::vector<std::optional<TableColumnAlignment>> alignments, Raws headCells, Raws rows) {
    return node(RawMarkupData::table{std::move(alignments)},
                {node(RawMarkupData::tableHead{}, std::move(headCells)),
                 node(RawMarkupData::tableBody{}, std::move(rows))});
}
inline Raw citation(int64_t cite, bool isReference = false) {
    return node(RawMarkupData::vantorelCitation{cite, isReference});
}
inline Raw latex(std::string source, bool isBlock) {
    return node(RawMarkupData::vantorelLatex{std::move(source), isBlock});
}
inline Raw mermaid(std::string code, int64_t id = 0) {
    return node(RawMarkupData::vantorelMermaid{std::move(code), id, true});
}
inline Raw html(std::string raw) {
    return node(RawMarkupData::htmlBlock{std::move(raw)});
}
inline Raw inlineHTML(std::string raw) {
    return node(RawMarkupData::inlineHTML{std::move(raw)});
}
inline Raw thematicBreak() {
    return node(RawMarkupData::thematicBreak{});
}

// The raw node becomes the root of a new tree and has no parent, so any kind of node can be tested
// alone, not just a document.
inline MarkupPtr root(Raw raw) {
    return makeMarkup(MarkupData::newRoot(std::move(raw)));
}
inline MarkupPtr doc(Raws blocks) {
    return root(node(RawMarkupData::document{}, std::move(blocks)));
}

}  // namespace OutputTrees
