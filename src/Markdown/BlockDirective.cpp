/*
 * Stores a directive as a raw payload of name, optional name location and argument segments, and
 * answers the accessors straight from it. A setter never edits that payload: it builds a new one
 * from the changed value and the other current value, then hands it to `replaceRawData`. The name
 * location is dropped on each such change, which also leaves `nameRange` without a result.
 */
#include "src/Markdown/BlockDirective.hpp"

#include "src/Markdown/LazySplitLines.hpp"

namespace {
constexpr std::string_view blockDirectiveSource = "Markdown/BlockDirective";

DirectiveArgumentText segmentsOf(const std::optional<std::string>& argumentText) {
    DirectiveArgumentText text;
    // An absent argument text gives no segments at all.
    if (!argumentText) return text;
    for (auto line : LazySplitLines::split(*argumentText)) text.segments.emplace_back(std::string(line));
    return text;
}
}  // namespace

BlockDirective::BlockDirective(std::string name, const std::optional<std::string>& argumentText,
                               std::vector<RawMarkupPtr> children, RawChildren)
    : TypedMarkup(
          rootData(RawMarkupData::blockDirective{std::move(name), std::nullopt, segmentsOf(argumentText)},
                   std::nullopt, children)) {}

const std::string& BlockDirective::name() const {
    return payload<RawMarkupData::blockDirective>(blockDirectiveSource).name;
}

const DirectiveArgumentText& BlockDirective::argumentText() const {
    return payload<RawMarkupData::blockDirective>(blockDirectiveSource).arguments;
}

const std::optional<SourceLocation>& BlockDirective::nameLocation() const {
    return payload<RawMarkupData::blockDirective>(blockDirectiveSource).nameLocation;
}

std::optional<SourceRange> BlockDirective::nameRange() const {
    const auto& location = nameLocation();
    if (!location) return std::nullopt;
    // The end is exclusive and counted in bytes: "Image" at column 2 ends at column 7.
    SourceLocation end(location->line, location->column + static_cast<int64_t>(name().size()),
                       location->source);
    return SourceRange(*location, end);
}

void BlockDirective::setName(std::string name) {
    replaceRawData(RawMarkupData::blockDirective{std::move(name), std::nullopt, argumentText()});
}

void BlockDirective::setArgumentText(DirectiveArgumentText argumentText) {
    replaceRawData(RawMarkupData::blockDirective{name(), std::nullopt, std::move(argumentText)});
}
