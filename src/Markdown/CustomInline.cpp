/*
 * Builds a childless inline node without a range and reads its text from the payload.
 */
#include "src/Markdown/CustomInline.hpp"

CustomInline::CustomInline(std::string text)
    : TypedMarkup(rootData(RawMarkupData::customInline{std::move(text)}, std::nullopt, {})) {}

const std::string& CustomInline::text() const {
    return payload<RawMarkupData::customInline>("Markdown/CustomInline").text;
}
