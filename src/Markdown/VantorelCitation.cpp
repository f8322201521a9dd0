/*
 * Renders a citation as its number in a fixed marker: 3 gives "[citation:3]".
 */
#include "src/Markdown/VantorelCitation.hpp"

std::string VantorelCitation::plainText() const {
    const auto& citation = payload<RawMarkupData::vantorelCitation>("Markdown/VantorelCitation");
    return "[citation:" + std::to_string(citation.cite) + "]";
}
