#pragma once

#include "src/Markdown/MarkupMetadata.hpp"
#include "src/Markdown/RawMarkup.hpp"

#include <string>

// A raw node located in one tree.
struct AbsoluteRawMarkup {
    RawMarkupPtr markup;
    MarkupMetadata metadata;

    std::string description() const {
        return "AbsoluteRawMarkup(" + markup->data().description() +
               ", rootId: " + std::to_string(metadata.id.rootId) +
               ", childId: " + std::to_string(metadata.id.childId) +
               ", indexInParent: " + std::to_string(metadata.indexInParent) + ")";
    }
};
