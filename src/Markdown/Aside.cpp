#include "src/Markdown/Aside.hpp"

#include "src/Markdown/Paragraph.hpp"
#include "src/Markdown/Text.hpp"
#include "src/Markdown/UnicodeText.hpp"

#include <array>

namespace {
std::vector<MarkupPtr> childrenOf(const Markup& node) {
    std::vector<MarkupPtr> children;
    for (auto child : node.children()) children.push_back(std::move(child));
    return children;
}
}  // namespace

std::string Aside::Kind::displayName() const {
    if (rawValue == "SeeAlso") return "See Also";
    if (rawValue == "NonMutatingVariant") return "Non-Mutating Variant";
    if (rawValue == "MutatingVariant") return "Mutating Variant";
    if (rawValue == "ToDo") return "To Do";
    return rawValue;
}

const std::vector<Aside::Kind>& Aside::Kind::allCases() {
    static const std::vector<Kind> cases = [] {
        std::vector<Kind> kinds;
        for (const char* raw : {"Note",
                                "Tip",
                                "Important",
                                "Experiment",
                                "Warning",
                                "Attention",
                                "Author",
                                "Authors",
                                "Bug",
                                "Complexity",
                                "Copyright",
                                "Date",
                                "Invariant",
                                "MutatingVariant",
                                "NonMutatingVariant",
                                "Postcondition",
                                "Precondition",
                                "Remark",
                                "Requires",
                                "Since",
                                "ToDo",
                                "Version",
                                "Throws",
                                "SeeAlso"})
            kinds.emplace_back(raw);
        return kinds;
    }();
    return cases;
}

std::optional<std::pair<std::string, BlockQuote>> Aside::extractTag(const BlockQuote& blockQuote,
                                                                    bool requireSingleWord) {
    auto first = blockQuote.childThrough(TypedChildIndexPath{{0, Paragraph::kind}, {0, Text::kind}});
    if (!first) return std::nullopt;
    const auto& text = *first->as<Text>();
    const std::string& string = text.string();

    std::size_t colon = 0;
    while (colon < string.size() && UnicodeText::characterAt(string, colon) != ":")
        colon = UnicodeText::nextCharacterEnd(string, colon);
    if (colon >= string.size()) return std::nullopt;

    std::string tag = string.substr(0, colon);
    std::size_t restStart = colon + 1;
    int64_t skipped = 0;
    while (restStart < string.size()) {
        auto character = UnicodeText::characterAt(string, restStart);
        if (character != " " && character != "\t") break;
        restStart += character.size();
        ++skipped;
    }
    if (requireSingleWord && tag.find(' ') != std::string::npos) return std::nullopt;

    std::optional<SourceRange> range;
    if (const auto& old = text.range()) {
        SourceLocation start = old->start();
        start.column += static_cast<int64_t>(tag.size()) + 1 + skipped;
        // A text longer than its stretch of source (after entity decoding) could push the start past the end.
        if (old->end() < start) start = old->end();
        range = SourceRange(start, old->end());
    }
    auto newText = RawMarkup::make(RawMarkupData::text{string.substr(restStart)}, std::move(range), {});
    const int64_t path[] = {0, 0};
    auto rebuilt = blockQuote.replacingDescendant(path, std::move(newText), true);
    return std::pair{std::move(tag), *rebuilt->as<BlockQuote>()};
}

Aside Aside::fromTag(std::pair<std::string, BlockQuote> tagged) {
    return Aside(Kind(std::move(tagged.first)), childrenOf(tagged.second));
}

Aside::Aside(const BlockQuote& blockQuote) : kind(Kind::note()) {
    if (auto tagged = extractTag(blockQuote, false)) {
        *this = fromTag(std::move(*tagged));
        return;
    }
    content = childrenOf(blockQuote);
}

std::optional<Aside> Aside::make(const BlockQuote& blockQuote, TagRequirement tagRequirement) {
    switch (tagRequirement) {
        case TagRequirement::tagNotRequired:
            return Aside(blockQuote);
        case TagRequirement::requireSingleWordTag:
        case TagRequirement::requireAnyLengthTag: {
            auto tagged = extractTag(blockQuote, tagRequirement == TagRequirement::requireSingleWordTag);
            if (!tagged) return std::nullopt;
            return fromTag(std::move(*tagged));
        }
    }
    return std::nullopt;
}
