#pragma once

#include "src/Markdown/BlockQuote.hpp"
#include "src/Markdown/Markup.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A block quote read as a callout: a tag such as "Note:" at the start of its first paragraph gives the kind,
// and is cut from the text. Not a node of the tree; made on demand.
class Aside {
  public:
    // Any raw value is a kind; equal when the raw values are equal, case-sensitive.
    struct Kind {
        std::string rawValue;

        explicit Kind(std::string rawValue) : rawValue(std::move(rawValue)) {}

        // "Mutating Variant", "Non-Mutating Variant", "To Do" and "See Also" for the four run-together
        // predefined raw values; every other raw value as it stands.
        std::string displayName() const;

        // The 24 predefined kinds, in order.
        static const std::vector<Kind>& allCases();
        static Kind note() { return Kind("Note"); }

        friend bool operator==(const Kind&, const Kind&) = default;
    };

    enum class TagRequirement { requireSingleWordTag, requireAnyLengthTag, tagNotRequired };

    // Never fails: without a tag the kind is "Note" and the content the quote's own children.
    explicit Aside(const BlockQuote& blockQuote);
    // None when the requirement asks for a tag that is not there.
    static std::optional<Aside> make(const BlockQuote& blockQuote, TagRequirement tagRequirement);

    // The tag before the first colon of the quote's first text, and the quote rebuilt without it.
    static std::optional<std::pair<std::string, BlockQuote>> extractTag(const BlockQuote& blockQuote,
                                                                        bool requireSingleWord);

    Kind kind;
    std::vector<MarkupPtr> content;  // block nodes

  private:
    Aside(Kind kind, std::vector<MarkupPtr> content) : kind(std::move(kind)), content(std::move(content)) {}
    static Aside fromTag(std::pair<std::string, BlockQuote> tagged);
};
