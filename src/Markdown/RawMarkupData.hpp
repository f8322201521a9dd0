/*
 * Defines the value that says what a syntax-tree node is: a variant with one alternative per kind,
 * whose index is the kind. Payloads larger than a text's are put behind a heap pointer, chosen at
 * compile time by size, and both construction and lookup hide this, so callers deal in plain
 * payload types. Comparison goes by value throughout, boxed or not. Assertions at the end tie the
 * variant to the number of kinds and cap its size.
 */
#pragma once

#include "src/Markdown/Checkbox.hpp"
#include "src/Markdown/DirectiveArgumentText.hpp"
#include "src/Markdown/RawMarkupKind.hpp"
#include "src/Markdown/SourceLocation.hpp"
#include "src/Markdown/TableColumnAlignment.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A payload kept on the heap: the rare large kinds are boxed so that every node, most of which are
// texts and table cells, is not as large as the largest kind. A value: copies copy the payload.
template <class Payload>
class BoxedPayload {
  public:
    // Deliberately usable as an implicit conversion: it lets the variant be built from a plain
    // payload whose alternative is the boxed form.
    BoxedPayload(Payload payload) : payload_(std::make_unique<Payload>(std::move(payload))) {}
    BoxedPayload(const BoxedPayload& other) : payload_(std::make_unique<Payload>(*other.payload_)) {}
    // Leaves the source without a payload. Until it is assigned a new one it may only be destroyed
    // or assigned to, since copying, comparing or dereferencing it would go through a null
    // pointer.
    BoxedPayload(BoxedPayload&&) noexcept = default;
    BoxedPayload& operator=(const BoxedPayload& other) {
        // The new payload is complete before the old one is freed, so a failed copy leaves this
        // box as it was. The check spares self-assignment a needless copy.
        if (this != &other) payload_ = std::make_unique<Payload>(*other.payload_);
        return *this;
    }
    BoxedPayload& operator=(BoxedPayload&&) noexcept = default;

    const Payload& operator*() const { return *payload_; }
    const Payload* get() const { return payload_.get(); }

    // Compares the payloads, not the pointers, so a box equals its copy.
    friend bool operator==(const BoxedPayload& a, const BoxedPayload& b) { return *a.payload_ == *b.payload_; }

  private:
    // Null only after a move.
    std::unique_ptr<Payload> payload_;
};

// What a node is: its kind and payload. Children never live in a payload.
class RawMarkupData {
  public:
    struct codeBlock {
        std::string code;
        // Absent and empty are different values here, both in comparison and in the description.
        std::optional<std::string> language;
        bool closed = true;  // the closing fence was seen
        friend bool operator==(const codeBlock&, const codeBlock&) = default;
    };
    struct heading {
        int64_t level = 1;
        friend bool operator==(const heading&, const heading&) = default;
    };
    struct htmlBlock {
        std::string html;
        friend bool operator==(const htmlBlock&, const htmlBlock&) = default;
    };
    struct listItem {
        std::optional<Checkbox> checkbox;
        friend bool operator==(const listItem&, const listItem&) = default;
    };
    struct orderedList {
        uint64_t startIndex = 1;
        friend bool operator==(const orderedList&, const orderedList&) = default;
    };
    struct blockDirective {
        std::string name;
        // Part of the defaulted comparison, so this position counts when trees are compared
        // structurally, although node ranges do not.
        std::optional<SourceLocation> nameLocation;
        DirectiveArgumentText arguments;
        friend bool operator==(const blockDirective&, const blockDirective&) = default;
    };
    struct inlineCode {
        std::string code;
        friend bool operator==(const inlineCode&, const inlineCode&) = default;
    };
    struct customInline {
        std::string text;
        friend bool operator==(const customInline&, const customInline&) = default;
    };
    struct emphasis {
        char delimChar = '*';
        friend bool operator==(const emphasis&, const emphasis&) = default;
    };
    struct image {
        std::optional<std::string> source;
        std::optional<std::string> title;
        friend bool operator==(const image&, const image&) = default;
    };
    struct inlineHTML {
        std::string html;
        friend bool operator==(const inlineHTML&, const inlineHTML&) = default;
    };
    struct link {
        std::optional<std::string> destination;
        std::optional<std::string> title;
        friend bool operator==(const link&, const link&) = default;
    };
    struct text {
        std::string string;
        friend bool operator==(const text&, const text&) = default;
    };
    struct symbolLink {
        std::optional<std::string> destination;
        friend bool operator==(const symbolLink&, const symbolLink&) = default;
    };
    struct inlineAttributes {
        std::string attributes;
        friend bool operator==(const inlineAttributes&, const inlineAttributes&) = default;
    };
    struct table {
        // An absent entry is a column without an alignment; it still holds its place, so the
        // following entries keep their index.
        std::vector<std::optional<TableColumnAlignment>> columnAlignments;
        friend bool operator==(const table&, const table&) = default;
    };
    struct tableCell {
        uint64_t colspan = 1;
        uint64_t rowspan = 1;
        friend bool operator==(const tableCell&, const tableCell&) = default;
    };
    struct doxygenParam {
        std::string name;
        friend bool operator==(const doxygenParam&, const doxygenParam&) = default;
    };
    struct vantorelCitation {
        int64_t cite = 0;
        bool isReference = false;
        friend bool operator==(const vantorelCitation&, const vantorelCitation&) = default;
    };
    struct vantorelLatex {
        std::string latex;
        bool isBlock = false;
        friend bool operator==(const vantorelLatex&, const vantorelLatex&) = default;
    };
    struct vantorelMermaid {
        std::string code;
        int64_t id = 0;
        bool closed = true;
        friend bool operator==(const vantorelMermaid&, const vantorelMermaid&) = default;
    };

// Kinds without data still need a type each, because the variant tells them apart by alternative.
// With no members, two values of one such type are always equal.
#define VT_MARKDOWN_EMPTY_KIND(name)                                \
    struct name {                                                   \
        friend bool operator==(const name&, const name&) = default; \
    };
    VT_MARKDOWN_EMPTY_KIND(blockQuote)
    VT_MARKDOWN_EMPTY_KIND(customBlock)
    VT_MARKDOWN_EMPTY_KIND(document)
    VT_MARKDOWN_EMPTY_KIND(thematicBreak)
    VT_MARKDOWN_EMPTY_KIND(unorderedList)
    VT_MARKDOWN_EMPTY_KIND(paragraph)
    VT_MARKDOWN_EMPTY_KIND(lineBreak)
    VT_MARKDOWN_EMPTY_KIND(softBreak)
    VT_MARKDOWN_EMPTY_KIND(strong)
    VT_MARKDOWN_EMPTY_KIND(strikethrough)
    VT_MARKDOWN_EMPTY_KIND(tableHead)
    VT_MARKDOWN_EMPTY_KIND(tableBody)
    VT_MARKDOWN_EMPTY_KIND(tableRow)
    VT_MARKDOWN_EMPTY_KIND(doxygenDiscussion)
    VT_MARKDOWN_EMPTY_KIND(doxygenNote)
    VT_MARKDOWN_EMPTY_KIND(doxygenAbstract)
    VT_MARKDOWN_EMPTY_KIND(doxygenReturns)
#undef VT_MARKDOWN_EMPTY_KIND

    // Whether the kind's payload is kept boxed: those larger than a text's.
    template <class Payload>
    static constexpr bool isBoxed = sizeof(Payload) > sizeof(text);

    // The comparison is strict: htmlBlock, a single string like text, stays inline, while
    // symbolLink, whose optional adds a flag to the string, is boxed. In the list below a kind may
    // be written without this alias only while it is no larger than a text; otherwise getIf would
    // look for a box that the variant does not have and fail to compile.
    template <class Payload>
    using Stored = std::conditional_t<isBoxed<Payload>, BoxedPayload<Payload>, Payload>;

    // Alternatives in the order of RawMarkupKind.
    using Value =
        std::variant<Stored<codeBlock>, heading, htmlBlock, listItem, orderedList, Stored<blockDirective>,
                     inlineCode, customInline, emphasis, Stored<image>, inlineHTML, Stored<link>, text,
                     Stored<symbolLink>, inlineAttributes, table, tableCell, doxygenParam, vantorelCitation,
                     Stored<vantorelLatex>, Stored<vantorelMermaid>,
                     blockQuote, customBlock, document, thematicBreak, unorderedList, paragraph, lineBreak,
                     softBreak, strong, strikethrough, tableHead, tableBody, tableRow, doxygenDiscussion,
                     doxygenNote, doxygenAbstract, doxygenReturns>;

    // Not explicit, so a payload can be passed wherever a RawMarkupData is expected. The
    // constraint rejects types that the variant cannot be built from.
    template <class Payload>
    requires std::is_constructible_v<Value, Payload> RawMarkupData(Payload payload)
        : value(std::move(payload)) {}

    Value value;

    // A plain cast of the index, right only while the variant and RawMarkupKind list the kinds in
    // the same order. A new kind must go into both at the same position.
    RawMarkupKind kind() const {
        return static_cast<RawMarkupKind>(value.index());
    }

    // Returns null when the node is of another kind. The pointer leads into this value, or into
    // its box, and must not be used after the value is changed or destroyed.
    template <class Payload>
    const Payload* getIf() const {
        // The choice has to be made at compile time, because std::get_if does not compile for a
        // type that is not an alternative.
        if constexpr (isBoxed<Payload>) {
            const auto* boxed = std::get_if<BoxedPayload<Payload>>(&value);
            // The box itself is missing for another kind, so it is tested before being opened.
            return boxed ? boxed->get() : nullptr;
        } else {
            return std::get_if<Payload>(&value);
        }
    }

    // Same kind and every payload field equal.
    friend bool operator==(const RawMarkupData&, const RawMarkupData&) = default;

    // The kind's name, with its payload values in parentheses when it has any: heading(level: 2).
    std::string description() const;
};

// Catches a kind added to only one of the two lists, but not two kinds in swapped order.
static_assert(std::variant_size_v<RawMarkupData::Value> == rawMarkupKindCount);
// Where a std::string takes 32 bytes, the variant's index padded to 8 more gives exactly 40. A
// larger payload stored without a box stops the build here instead of enlarging every node.
static_assert(sizeof(RawMarkupData) <= 40, "a node's payload stays as small as a text's");
