/*
 * Holds the settings that steer how a syntax tree is printed as Markdown, as one value that can be
 * copied and compared. The constructor takes each setting as an optional argument and raises a too
 * short thematic break. `rawValue` turns an enumeration case into its text by using the case's
 * number as an index, and `fromRawValue` goes back by trying the cases that `allCases` lists. The
 * order of an enumeration, its text table and its list in `allCases` therefore have to be changed
 * together.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The options of `MarkupFormatter` (`MarkupFormatter::Options`). The marker enumerations are backed by the
// text the formatter prints for them.
struct MarkupFormatterOptions {
    // The position of a case is its index in the table of the matching `rawValue`. Here `star` is
    // 2 and picks "*", so a case put in the middle shifts the texts of those after it unless the
    // table changes too.
    enum class UnorderedListMarker { dash, plus, star };
    enum class UseCodeFence { onlyWhenLanguageIsPresent, always, never };
    enum class ThematicBreakCharacter { dash, underline, star };
    enum class EmphasisMarker { star, underline };
    enum class PreferredHeadingStyle { atx, setext };
    enum class DoxygenCommandPrefix { backslash, at };

    // The number before each ordered-list item: the same `value` for all, or `value` + the item's index.
    struct OrderedListNumerals {
        // With `value` 3 and three items, `allSame` numbers them 3, 3, 3 and `incrementing`
        // numbers them 3, 4, 5.
        enum class Case { allSame, incrementing };
        Case kind = Case::allSame;
        uint64_t value = 1;

        static OrderedListNumerals allSame(uint64_t number) { return {Case::allSame, number}; }
        static OrderedListNumerals incrementing(uint64_t start) { return {Case::incrementing, start}; }
        friend bool operator==(const OrderedListNumerals&, const OrderedListNumerals&) = default;
    };

    // Having no limit is expressed by an empty `preferredLineLimit`, not by a special length, so
    // whoever creates a limit should set `maxLength`, which starts at 0.
    struct PreferredLineLimit {
        enum class SplittingElement { softBreak, hardBreak };
        SplittingElement lineSplittingElement = SplittingElement::softBreak;
        int64_t maxLength = 0;  // in characters
        friend bool operator==(const PreferredLineLimit&, const PreferredLineLimit&) = default;
    };

    // The constructor sets each of these fields from its arguments, so the default that counts is
    // the one in its parameter list; change both together. The first two parameters come in the
    // opposite order to the first two fields.
    OrderedListNumerals orderedListNumerals;
    UnorderedListMarker unorderedListMarker = UnorderedListMarker::dash;
    UseCodeFence useCodeFence = UseCodeFence::always;
    std::optional<std::string> defaultCodeBlockLanguage;
    ThematicBreakCharacter thematicBreakCharacter = ThematicBreakCharacter::dash;
    // The minimum of 3 is applied by the constructor alone. Code that assigns this field later
    // must keep to it, because Markdown does not read fewer than three marks as a thematic break.
    uint64_t thematicBreakLength = 5;
    EmphasisMarker emphasisMarker = EmphasisMarker::star;
    bool condenseAutolinks = true;
    PreferredHeadingStyle preferredHeadingStyle = PreferredHeadingStyle::atx;
    std::optional<PreferredLineLimit> preferredLineLimit;
    std::string customLinePrefix;
    DoxygenCommandPrefix doxygenCommandPrefix = DoxygenCommandPrefix::backslash;

    // A thematic-break length below 3 is stored as 3.
    explicit MarkupFormatterOptions(
        UnorderedListMarker unorderedListMarker = UnorderedListMarker::dash,
        OrderedListNumerals orderedListNumerals = OrderedListNumerals::allSame(1),
        UseCodeFence useCodeFence = UseCodeFence::always,
        std::optional<std::string> defaultCodeBlockLanguage = std::nullopt,
        ThematicBreakCharacter thematicBreakCharacter = ThematicBreakCharacter::dash,
        uint64_t thematicBreakLength = 5, EmphasisMarker emphasisMarker = EmphasisMarker::star,
        bool condenseAutolinks = true,
        PreferredHeadingStyle preferredHeadingStyle = PreferredHeadingStyle::atx,
        std::optional<PreferredLineLimit> preferredLineLimit = std::nullopt,
        std::string customLinePrefix = "",
        DoxygenCommandPrefix doxygenCommandPrefix = DoxygenCommandPrefix::backslash)
        : orderedListNumerals(orderedListNumerals),
          unorderedListMarker(unorderedListMarker),
          useCodeFence(useCodeFence),
          defaultCodeBlockLanguage(std::move(defaultCodeBlockLanguage)),
          thematicBreakCharacter(thematicBreakCharacter),
          thematicBreakLength(thematicBreakLength < 3 ? 3 : thematicBreakLength),
          emphasisMarker(emphasisMarker),
          condenseAutolinks(condenseAutolinks),
          preferredHeadingStyle(preferredHeadingStyle),
          preferredLineLimit(preferredLineLimit),
          customLinePrefix(std::move(customLinePrefix)),
          doxygenCommandPrefix(doxygenCommandPrefix) {}

    // The shared instance with every default.
    static const MarkupFormatterOptions& defaultOptions() {
        // Built on the first call, once even if several threads arrive together, and kept until
        // the program ends, so the returned reference can serve as a default argument.
        static const MarkupFormatterOptions options;
        return options;
    }

    // Compares field by field, so the nested structs need their own `==` for this to compile.
    friend bool operator==(const MarkupFormatterOptions&, const MarkupFormatterOptions&) = default;

    // Raw values: the printed marker texts and the option names.
    static std::string_view rawValue(UnorderedListMarker value) { return pick(value, {"-", "+", "*"}); }
    // These are names for the option, not text that appears in the Markdown, unlike the marker
    // texts.
    static std::string_view rawValue(UseCodeFence value) {
        return pick(value, {"when-language-present", "always", "never"});
    }
    static std::string_view rawValue(ThematicBreakCharacter value) { return pick(value, {"-", "_", "*"}); }
    static std::string_view rawValue(EmphasisMarker value) { return pick(value, {"*", "_"}); }
    static std::string_view rawValue(PreferredHeadingStyle value) { return pick(value, {"atx", "setext"}); }
    static std::string_view rawValue(PreferredLineLimit::SplittingElement value) {
        return pick(value, {"soft-break", "hard-break"});
    }
    // The first entry is a single backslash, escaped for C++.
    static std::string_view rawValue(DoxygenCommandPrefix value) { return pick(value, {"\\", "@"}); }

    // Every case of an option enumeration, in declaration order.
    template <class Enumeration>
    static constexpr auto allCases() {
        // The arrays differ in type and length, so the branches must be `if constexpr`; with a
        // plain `if` the deduced return types would clash. The last branch tests nothing and takes
        // whatever type is left, so a new option enumeration needs a branch of its own above it.
        if constexpr (std::is_same_v<Enumeration, UseCodeFence>)
            return std::array{UseCodeFence::onlyWhenLanguageIsPresent, UseCodeFence::always,
                              UseCodeFence::never};
        else if constexpr (std::is_same_v<Enumeration, UnorderedListMarker>)
            return std::array{UnorderedListMarker::dash, UnorderedListMarker::plus,
                              UnorderedListMarker::star};
        else if constexpr (std::is_same_v<Enumeration, ThematicBreakCharacter>)
            return std::array{ThematicBreakCharacter::dash, ThematicBreakCharacter::underline,
                              ThematicBreakCharacter::star};
        else if constexpr (std::is_same_v<Enumeration, EmphasisMarker>)
            return std::array{EmphasisMarker::star, EmphasisMarker::underline};
        else if constexpr (std::is_same_v<Enumeration, PreferredHeadingStyle>)
            return std::array{PreferredHeadingStyle::atx, PreferredHeadingStyle::setext};
        else if constexpr (std::is_same_v<Enumeration, PreferredLineLimit::SplittingElement>)
            return std::array{PreferredLineLimit::SplittingElement::softBreak,
                              PreferredLineLimit::SplittingElement::hardBreak};
        else
            return std::array{DoxygenCommandPrefix::backslash, DoxygenCommandPrefix::at};
    }

    // The case with that raw value; nothing for any other text.
    template <class Enumeration>
    static std::optional<Enumeration> fromRawValue(std::string_view raw) {
        // The match is exact and case-sensitive, and limited to the enumeration asked for: "_"
        // gives `underline` for `EmphasisMarker` but nothing for `UnorderedListMarker`.
        for (auto value : allCases<Enumeration>())
            if (rawValue(value) == raw) return value;
        return std::nullopt;
    }

  private:
    // `N` is deduced from the braced list at the call. The array itself is gone after that call,
    // but the returned view points into a string literal, which lives as long as the program. The
    // index is not checked, so the list needs an entry for each case.
    template <class Enumeration, std::size_t N>
    static std::string_view pick(Enumeration value, const std::string_view (&names)[N]) {
        return names[static_cast<std::size_t>(value)];
    }
};
