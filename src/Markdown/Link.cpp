/*
 * Stores a link's destination and title in its raw payload and reads the plain text from its
 * inline children. The constructor and both setters pass their strings through linkTextOrNone, so
 * an empty string is never stored by them.
 */
#include "src/Markdown/Link.hpp"

#include "src/Markdown/Text.hpp"
#include "src/Markdown/UnicodeText.hpp"

namespace {
constexpr std::string_view linkSource = "Markdown/Link";

std::optional<std::string> linkTextOrNone(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}
}  // namespace

Link::Link(std::optional<std::string> destination, std::optional<std::string> title,
           std::vector<RawMarkupPtr> children, RawChildren)
    : TypedMarkup(
          rootData(RawMarkupData::link{linkTextOrNone(std::move(destination)), linkTextOrNone(std::move(title))},
                   std::nullopt, children)) {}

const std::optional<std::string>& Link::destination() const {
    return payload<RawMarkupData::link>(linkSource).destination;
}

const std::optional<std::string>& Link::title() const {
    return payload<RawMarkupData::link>(linkSource).title;
}

void Link::setDestination(std::optional<std::string> destination) {
    // Works on a copy, since the payload belongs to a shared raw node; copying also carries the
    // title over unchanged.
    auto current = payload<RawMarkupData::link>(linkSource);
    current.destination = linkTextOrNone(std::move(destination));
    replaceRawData(std::move(current));
}

void Link::setTitle(std::optional<std::string> title) {
    auto current = payload<RawMarkupData::link>(linkSource);
    current.title = linkTextOrNone(std::move(title));
    replaceRawData(std::move(current));
}

bool Link::isAutolink() const {
    const auto& target = destination();
    if (!target || childCount() != 1) return false;
    // This local keeps the boxed child alive while text points into it. It cannot be null, as the
    // count was just checked to be 1.
    auto child = childAt(0);
    const auto* text = child->as<Text>();
    // A child of another kind, such as emphasis around the same words, gives a null text and so
    // false.
    return text && UnicodeText::canonicallyEqual(text->string(), *target);
}

std::string Link::plainText() const {
    return InlineContainer::childPlainTexts(*this);
}
