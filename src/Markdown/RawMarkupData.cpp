/*
 * Renders a node's kind and payload as one line of text. The description takes the kind's name
 * and, for kinds that carry data, visits the variant with a function object that has one overload
 * per payload. Small helpers give strings, optionals, flags and alignments the same form
 * throughout.
 */
#include "src/Markdown/RawMarkupData.hpp"

#include <string>

namespace {

// The text goes in unescaped, so quotes and line breaks within it appear as they are.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// An absent text prints as a bare nil, which keeps it apart from an empty one, printed as a pair
// of quotes.
std::string optionalText(const std::optional<std::string>& text) {
    return text ? quoted(*text) : "nil";
}

std::string boolText(bool value) {
    return value ? "true" : "false";
}

std::string alignmentText(const std::optional<TableColumnAlignment>& alignment) {
    if (!alignment) return "nil";
    switch (*alignment) {
        case TableColumnAlignment::left:
            return "left";
        case TableColumnAlignment::center:
            return "center";
        case TableColumnAlignment::right:
            return "right";
    }
    // Reached only by a value that none of the cases names.
    return "nil";
}

// Overload resolution picks the exact payload type first, then the boxed template, then the
// catch-all. A new payload kind without its own overload would still compile and land in the
// catch-all, printing nothing between its parentheses.
struct PayloadText {
    std::string operator()(const RawMarkupData::codeBlock& p) const {
        return "code: " + quoted(p.code) + ", language: " + optionalText(p.language) +
               ", closed: " + boolText(p.closed);
    }
    std::string operator()(const RawMarkupData::heading& p) const {
        return "level: " + std::to_string(p.level);
    }
    std::string operator()(const RawMarkupData::htmlBlock& p) const { return quoted(p.html); }
    std::string operator()(const RawMarkupData::listItem& p) const {
        // No checkbox is a third state, distinct from an unchecked one.
        if (!p.checkbox) return "checkbox: nil";
        return std::string("checkbox: ") + (*p.checkbox == Checkbox::checked ? "checked" : "unchecked");
    }
    std::string operator()(const RawMarkupData::orderedList& p) const {
        return "startIndex: " + std::to_string(p.startIndex);
    }
    std::string operator()(const RawMarkupData::blockDirective& p) const {
        std::string arguments;
        for (const auto& segment : p.arguments.segments) {
            // Testing for empty text is enough to place the commas, because even an empty segment
            // adds two quote characters. Segments x and y give arguments: ["x", "y"].
            if (!arguments.empty()) arguments += ", ";
            arguments += quoted(std::string(segment.trimmedText()));
        }
        return "name: " + quoted(p.name) +
               ", nameLocation: " + (p.nameLocation ? p.nameLocation->description() : std::string("nil")) +
               ", arguments: [" + arguments + "]";
    }
    std::string operator()(const RawMarkupData::inlineCode& p) const { return quoted(p.code); }
    std::string operator()(const RawMarkupData::customInline& p) const { return quoted(p.text); }
    std::string operator()(const RawMarkupData::emphasis& p) const {
        return std::string("delimChar: \"") + p.delimChar + "\"";
    }
    std::string operator()(const RawMarkupData::image& p) const {
        return "source: " + optionalText(p.source) + ", title: " + optionalText(p.title);
    }
    std::string operator()(const RawMarkupData::inlineHTML& p) const { return quoted(p.html); }
    std::string operator()(const RawMarkupData::link& p) const {
        return "destination: " + optionalText(p.destination) + ", title: " + optionalText(p.title);
    }
    std::string operator()(const RawMarkupData::text& p) const { return quoted(p.string); }
    std::string operator()(const RawMarkupData::symbolLink& p) const {
        return "destination: " + optionalText(p.destination);
    }
    std::string operator()(const RawMarkupData::inlineAttributes& p) const {
        return "attributes: " + quoted(p.attributes);
    }
    std::string operator()(const RawMarkupData::table& p) const {
        std::string list;
        for (const auto& alignment : p.columnAlignments) {
            // Each entry adds at least a word such as nil, so the list is empty only before the
            // first one. An absent and a centred column give [nil, center].
            if (!list.empty()) list += ", ";
            list += alignmentText(alignment);
        }
        return "columnAlignments: [" + list + "]";
    }
    std::string operator()(const RawMarkupData::tableCell& p) const {
        return "colspan: " + std::to_string(p.colspan) + ", rowspan: " + std::to_string(p.rowspan);
    }
    std::string operator()(const RawMarkupData::doxygenParam& p) const { return "name: " + quoted(p.name); }
    std::string operator()(const RawMarkupData::vantorelCitation& p) const {
        return "cite: " + std::to_string(p.cite) + ", isReference: " + boolText(p.isReference);
    }
    std::string operator()(const RawMarkupData::vantorelLatex& p) const {
        return "latex: " + quoted(p.latex) + ", isBlock: " + boolText(p.isBlock);
    }
    std::string operator()(const RawMarkupData::vantorelMermaid& p) const {
        return "code: " + quoted(p.code) + ", id: " + std::to_string(p.id) +
               ", closed: " + boolText(p.closed);
    }
    // Unwraps the heap payload and calls this object again, so overloads are written for the plain
    // type whether or not it is boxed.
    template <class Payload>
    std::string operator()(const BoxedPayload<Payload>& boxed) const {
        return (*this)(*boxed);
    }
    // Needed so that the visitor accepts every alternative; the description returns before
    // visiting for kinds from blockQuote on.
    template <class Empty>
    std::string operator()(const Empty&) const {
        return {};
    }
};

}  // namespace

std::string RawMarkupData::description() const {
    std::string name(rawMarkupKindName(kind()));
    // Relies on the order of the kinds: those with a payload stand before blockQuote, those
    // without from it onwards. A payload kind placed after it would lose its values here.
    if (kind() >= RawMarkupKind::blockQuote) return name;
    return name + "(" + std::visit(PayloadText{}, value) + ")";
}
