/*
 * Builds a diagram node and reads its code, number and closed flag back from the node's data.
 */
#include "src/Markdown/VantorelMermaid.hpp"

namespace {
// The argument that the three accessors share in their payload calls.
constexpr std::string_view vantorelMermaidSource = "Markdown/VantorelMermaid";
}

// The literal true fills the closed flag.
VantorelMermaid::VantorelMermaid(std::string code, int64_t id)
    : TypedMarkup(rootData(RawMarkupData::vantorelMermaid{std::move(code), id, true}, std::nullopt, {})) {}

const std::string& VantorelMermaid::code() const {
    return payload<RawMarkupData::vantorelMermaid>(vantorelMermaidSource).code;
}

int64_t VantorelMermaid::id() const {
    return payload<RawMarkupData::vantorelMermaid>(vantorelMermaidSource).id;
}

bool VantorelMermaid::closed() const {
    return payload<RawMarkupData::vantorelMermaid>(vantorelMermaidSource).closed;
}
