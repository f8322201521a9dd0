#include "src/Markdown/Image.hpp"

#include "src/Markdown/UnicodeText.hpp"

namespace {
constexpr std::string_view file = "Markdown/Image";

std::optional<std::string> noneIfEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return !a && !b;
    return UnicodeText::canonicallyEqual(*a, *b);
}
}  // namespace

Image::Image(std::optional<std::string> source, std::optional<std::string> title,
             std::vector<RawMarkupPtr> children, RawChildren)
    : TypedMarkup(
          rootData(RawMarkupData::image{noneIfEmpty(std::move(source)), noneIfEmpty(std::move(title))},
                   std::nullopt, children)) {}

const std::optional<std::string>& Image::source() const {
    return payload<RawMarkupData::image>(file).source;
}

const std::optional<std::string>& Image::title() const {
    return payload<RawMarkupData::image>(file).title;
}

void Image::setSource(std::optional<std::string> source) {
    auto current = payload<RawMarkupData::image>(file);
    if (sameText(source, current.source)) return;
    current.source = noneIfEmpty(std::move(source));
    replaceRawData(std::move(current));
}

void Image::setTitle(std::optional<std::string> title) {
    auto current = payload<RawMarkupData::image>(file);
    if (sameText(title, current.title)) return;
    current.title = noneIfEmpty(std::move(title));
    replaceRawData(std::move(current));
}

std::string Image::plainText() const {
    return InlineContainer::childPlainTexts(*this);
}
