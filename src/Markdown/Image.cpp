/*
 * Builds image nodes and edits their source and title. Both strings pass through one normalising
 * step on construction and in the setters, so readers meet either no value or a non-empty one.
 */
#include "src/Markdown/Image.hpp"

#include "src/Markdown/UnicodeText.hpp"

namespace {
constexpr std::string_view imageSource = "Markdown/Image";

// Turns "" into no value; an absent or non-empty text passes through unchanged.
std::optional<std::string> imageTextOrNone(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

// Two absent texts are equal, and an absent one differs from a present one, even from "". Two
// present texts may differ in bytes and still match.
bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return !a && !b;
    return UnicodeText::canonicallyEqual(*a, *b);
}
}  // namespace

Image::Image(std::optional<std::string> source, std::optional<std::string> title,
             std::vector<RawMarkupPtr> children, RawChildren)
    : TypedMarkup(
          rootData(RawMarkupData::image{imageTextOrNone(std::move(source)), imageTextOrNone(std::move(title))},
                   std::nullopt, children)) {}

const std::optional<std::string>& Image::source() const {
    return payload<RawMarkupData::image>(imageSource).source;
}

const std::optional<std::string>& Image::title() const {
    return payload<RawMarkupData::image>(imageSource).title;
}

void Image::setSource(std::optional<std::string> source) {
    // A copy of the payload, not a reference: the title travels along unchanged when the whole
    // payload is replaced below.
    auto current = payload<RawMarkupData::image>(imageSource);
    if (sameText(source, current.source)) return;
    current.source = imageTextOrNone(std::move(source));
    replaceRawData(std::move(current));
}

void Image::setTitle(std::optional<std::string> title) {
    auto current = payload<RawMarkupData::image>(imageSource);
    if (sameText(title, current.title)) return;
    current.title = imageTextOrNone(std::move(title));
    replaceRawData(std::move(current));
}

std::string Image::plainText() const {
    return InlineContainer::childPlainTexts(*this);
}
